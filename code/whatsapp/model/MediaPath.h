#pragma once

#include <string>
#include <string_view>

namespace quendal {

// Where a media file of an Android device goes in the iOS app's folder: "Media/<folder>/a/b/ab…",
// named by the SHA-1 of its Android path, with the printable part of its extension.
std::string MediaAnDevPathToIOSDevPath(std::string_view android_path, std::string_view folder);

// The same, but a path without an extension is taken to end in "mp3". That goes on without a dot:
// it changes the name's hash, and the file gets no extension. Empty for an empty path.
std::string IosPathOfAudio(std::string_view file_path, std::string_view chat_jid);

}  // namespace quendal
