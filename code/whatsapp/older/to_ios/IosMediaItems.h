// What a message has beyond its text. A media item holds a file, a place, contact cards or the
// message it replies to; a data item holds the preview of a link.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

// Gives a `media_item_pk` to each message of the batch that needs one. Returns how many do.
int64_t InitIOSMediaItemIDAndGetSize();

// After the messages: writes those items, and queues their files and thumbnails for the host.
[[nodiscard]] int GenerateIOSMediaItemDatabase(SQLite3Wrapper& db);

// After the media items, which settle where the thumbnails go.
[[nodiscard]] int GenerateIOSMessageDataItemDatabase(SQLite3Wrapper& db);

// Appends the texts of the batch that have a preview.
void GetUrlMsg(std::vector<MMessageInfo>& out);

// The local year and month, "2019-03".
std::string GetSectionId(int64_t unix_seconds);

}  // namespace quendal
