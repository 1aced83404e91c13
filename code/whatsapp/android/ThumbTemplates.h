// The files of the resource folder, from which the records of JavaRecords.h are built.

#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "common/Bytes.h"

namespace quendal {

inline constexpr char kBroadcastTemplate[] = "broadcast";
inline constexpr char kMultcardTemplate[] = "multcard";
inline constexpr char kSystemTemplate[] = "system";
inline constexpr char kUndownloadTemplate[] = "undownload";
inline constexpr char kMediaNewTemplate[] = "media_new";

// The content of each template under its key above. A file that cannot be read is logged and gives
// an empty template.
std::unordered_map<std::string, Bytes> LoadThumbTemplates(std::string_view resource_folder);

// 0 when `resource_folder` holds every template that a record is built from, all but the system
// one, each a file with data; else 1303, logged with the first that it lacks. A job that builds
// records from them tests this before it writes anything: a record built from an empty template is
// one that the app cannot read.
[[nodiscard]] int RequireThumbTemplates(std::string_view resource_folder);

}  // namespace quendal
