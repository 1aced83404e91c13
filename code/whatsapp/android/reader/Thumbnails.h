// Android keeps thumbnails in its database; iOS keeps them as files.

#pragma once

#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

// What _SaveBlobInfoToFile returns, with a warning in the log, for a file it cannot open.
inline constexpr int kFileNotOpened = -1;

// Creates or replaces a file. 1306 when it opens but cannot be written to its end.
[[nodiscard]] int _SaveBlobInfoToFile(ByteView blob, const std::string& path);

// Saves `picture` as "<name>.thumb" in the output folder and enters it in `media_files_` under the
// key id of its message. The message goes without a thumbnail when the file cannot be opened, or
// when `name` or the chat's id would lead out of its folder. 1306 when writing fails.
[[nodiscard]] int SaveThumbnail(MiddleData::DataManager& model, ByteView picture,
                                std::string_view name, std::string_view key_id,
                                std::string_view chat_jid);

// Where iOS looks for the thumbnail of the media file at `media_path`.
std::string ThumbnailPathOfMedia(std::string_view media_path);

}  // namespace quendal
