#include "whatsapp/android/DevicePath.h"

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "common/sha1.h"

namespace quendal {
namespace {

struct MediaFolder {
  MediaType type;
  std::string_view name;
  bool by_month = false;
};

constexpr MediaFolder kFolders[] = {
    {kMediaImage, "Images/", /*by_month=*/true},
    {kMediaAnType23, "Images/", /*by_month=*/true},
    {kMediaAudio, "Voice Notes/", /*by_month=*/true},
    {kMediaVideo, "Video"},
    {kMediaGif, "Animated Gifs"},
    {kMediaSticker, "Stickers"},
};
constexpr MediaFolder kDocuments = {kMediaDocument, "Documents"};

const MediaFolder& FolderOf(MediaType type) {
  for (const MediaFolder& folder : kFolders) {
    if (folder.type == type) return folder;
  }
  return kDocuments;
}

std::string FileName(const IosMediaFile& file) {
  // A sticker's hash is Base64 and may hold slashes; it is also whatever its sender put there.
  if (file.type == kMediaSticker && !file.hash.empty() && StaysInsideFolder(file.hash)) {
    return Concat(file.hash, ".enc");
  }
  const size_t dot = file.local_path.rfind('.');
  return Concat(GetSHA1String(file.local_path),
                dot != std::string_view::npos ? file.local_path.substr(dot) : "");
}

}  // namespace

std::string MakeMediaDestFullpath(const IosMediaFile& file, bool is_business) {
  if (file.local_path.empty()) return {};
  const MediaFolder& folder = FolderOf(file.type);
  return Concat("Media/WhatsApp ", is_business ? "Business " : "", folder.name,
                folder.by_month ? file.month : "", file.sent ? "/Sent/" : "/", FileName(file));
}

}  // namespace quendal
