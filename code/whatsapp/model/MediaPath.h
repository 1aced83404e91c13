#pragma once

#include <string>
#include <string_view>

namespace quendal {

// Where a media file of an Android device goes in the iOS app's folder: "Media/<folder>/a/b/ab…",
// named by the SHA-1 of its Android path, with the printable part of its extension.
std::string MediaAnDevPathToIOSDevPath(std::string_view android_path, std::string_view folder);

}  // namespace quendal
