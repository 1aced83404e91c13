#include "whatsapp/android/reader/Thumbnails.h"

#include "common/FileUtil.h"
#include "common/Log.h"
#include "common/StringUtil.h"
#include "whatsapp/model/MediaPath.h"

namespace quendal {
namespace {

// iOS names its media by UUIDs, and a thumbnail by that much of its medium's name.
constexpr size_t kUuidLength = 36;

int SaveAs(MiddleData::DataManager& model, ByteView picture, std::string_view file_name,
           const MessageIdentity& message) {
  if (Contains(file_name, "/") || Contains(message.chat_jid, "/") ||
      !StaysInsideFolder(message.chat_jid)) {
    LogAt(kLogWarning, "No thumbnail for message {%s} of chat {%s}: unfit for a path",
          message.key_id, message.chat_jid);
    model.left_out_.Add(kUnwrittenThumbnails);
    return kOk;
  }
  std::string path = JoinPath(model.out_folder_, file_name);
  const int code = _SaveBlobInfoToFile(picture, path);
  if (code == kFileNotOpened) model.left_out_.Add(kUnwrittenThumbnails);
  if (code != kOk) return code == kFileNotOpened ? kOk : code;

  MiddleData::DataManager::MediaFileInfo& file = model.media_files_[message];
  file.ios_device_path = MediaAnDevPathToIOSDevPath(path, message.chat_jid);
  file.local_path = std::move(path);
  return kOk;
}

}  // namespace

int _SaveBlobInfoToFile(ByteView blob, const std::string& path) {
  switch (WriteOwnFile(path, AsChars(blob))) {
    case FileWrite::kWhole:
      return kOk;
    case FileWrite::kNotCreated:
      Log(kLogWarning, "open file failed: %s", path);
      return kFileNotOpened;
    case FileWrite::kNotWritten:
      break;
  }
  return Fail(kErrorWrite, "write file failed: %s", path);
}

int SaveThumbnail(MiddleData::DataManager& model, ByteView picture, std::string_view name,
                  const MessageIdentity& message) {
  return SaveAs(model, picture, Concat(name, kThumbnailExtension), message);
}

int SavePreviewThumbnail(MiddleData::DataManager& model, ByteView picture,
                         const MessageIdentity& message) {
  return SaveAs(model, picture,
                model.media_files_.NameFor(message, message.key_id, kThumbnailExtension), message);
}

int32_t DirectionOfThumbnail(const Value& from_me) {
  return from_me.IsNull() ? kDirectionUnknown : static_cast<int32_t>(from_me.Int() != 0);
}

std::string ThumbnailPathOfMedia(std::string_view media_path) {
  const size_t name_start = media_path.size() - GetFileName(media_path).size();
  return Concat(media_path.substr(0, name_start + kUuidLength), kThumbnailExtension);
}

}  // namespace quendal
