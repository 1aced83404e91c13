#include "whatsapp/model/MediaPath.h"

#include <algorithm>

#include "common/StringUtil.h"
#include "common/sha1.h"

namespace quendal {
namespace {

std::string_view PrintableExtension(std::string_view path) {
  const std::string_view name = path.substr(path.rfind('/') + 1);
  const size_t dot = name.rfind('.');
  if (dot == name.npos) return {};
  const std::string_view extension = name.substr(dot);
  return {extension.begin(),
          std::ranges::find_if_not(extension, [](char c) { return c >= ' ' && c <= '~'; })};
}

}  // namespace

std::string MediaAnDevPathToIOSDevPath(std::string_view android_path, std::string_view folder) {
  const std::string hash = GetSHA1String(android_path);
  std::string path = "Media/";
  path.append(folder).append({'/', hash[0], '/', hash[1], '/'}).append(hash);
  return path.append(PrintableExtension(android_path));
}

std::string IosPathOfAudio(std::string_view file_path, std::string_view chat_jid) {
  if (file_path.empty()) return {};
  const bool has_extension = file_path.find('.') < file_path.size() - 1;
  return MediaAnDevPathToIOSDevPath(Concat(file_path, has_extension ? "" : "mp3"), chat_jid);
}

}  // namespace quendal
