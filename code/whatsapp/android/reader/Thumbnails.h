// Android keeps thumbnails in its database; iOS keeps them as files.

#pragma once

#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "sqlite/Value.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

inline constexpr std::string_view kThumbnailExtension = ".thumb";

// What _SaveBlobInfoToFile returns, with a warning in the log, for a file it cannot open.
inline constexpr int kFileNotOpened = -1;

// What is left out for something else by a thumbnail's name, such as a folder or another user's
// file, or for a chat's id that would lead out of the output folder.
inline constexpr char kUnwrittenThumbnails[] = "thumbnails that cannot be written";

// Creates or replaces a file, as the job's own (CreateOwnFile). 1306 when it is created but cannot
// be written to its end.
[[nodiscard]] int _SaveBlobInfoToFile(ByteView blob, const std::string& path);

// Saves `picture` as "<name>.thumb" in the output folder and enters it in `media_files_` for its
// message. The message goes without a thumbnail when the file cannot be opened, or when `name` or
// the chat's id would lead out of its folder, and `left_out_` counts it. 1306 when writing fails.
[[nodiscard]] int SaveThumbnail(MiddleData::DataManager& model, ByteView picture,
                                std::string_view name, const MessageIdentity& message);

// The same for the picture of a link preview, named after the message's key id. A copy of the
// message in another chat gets "<key id>-2.thumb", and so on.
[[nodiscard]] int SavePreviewThumbnail(MiddleData::DataManager& model, ByteView picture,
                                       const MessageIdentity& message);

// The direction of a thumbnail's message, from the column of the thumbnail's row that tells it;
// kDirectionUnknown when the row has none.
int32_t DirectionOfThumbnail(const Value& from_me);

// Where iOS looks for the thumbnail of the media file at `media_path`.
std::string ThumbnailPathOfMedia(std::string_view media_path);

}  // namespace quendal
