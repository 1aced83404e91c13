// The files that the host is to place into the iOS backup, beside those of the media items.

#pragma once

#include <cstdint>
#include <string>

namespace quendal {

// Writes and queues an empty log, to replace that of the backup's own chat database. 1311 when it
// cannot be written.
[[nodiscard]] int CreateEmptyWalFile(const std::string& chat_database);

// Finds and queues the profile pictures of the model's chats, and writes their rows.
[[nodiscard]] int GetGroupImages(bool business);

// Replaces ZWAPROFILEPICTUREITEM with a row for each chat that is no broadcast list, with or
// without a picture; and the number of those.
[[nodiscard]] int GenerateIosProfilePictureItem(bool business);
int64_t GetProfilePictureItemSize();

// Adds the profile pictures to the queue and leaves it as JSON in a block from malloc.
[[nodiscard]] int GenerateIOSMediaJsonData(char*& result, int& result_len);
[[nodiscard]] int GenerateBusinessIOSMediaJsonData(char*& result, int& result_len);

}  // namespace quendal
