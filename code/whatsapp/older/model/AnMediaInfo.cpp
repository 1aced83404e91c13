#include "whatsapp/older/model/AnMediaInfo.h"

#include "common/BytePacking.h"
#include "common/FileUtil.h"
#include "common/ReturnCodes.h"
#include "common/StringUtil.h"
#include "whatsapp/android/reader/MediaBlobs.h"
#include "whatsapp/android/reader/Thumbnails.h"
#include "whatsapp/model/MediaPath.h"

namespace quendal {
namespace {

// The folders of a modified edition of the app.
constexpr std::string_view kOtherMediaPathStart = "Media/GBWhatsApp";

constexpr std::string_view kMediaKeyHeader = "\x0A\x20";

bool IsPlainFileName(std::string_view name) {
  return !Contains(name, "/") && name != "." && name != "..";
}

}  // namespace

void GetAnMediaInfoFromThumbImage(ByteView thumb_image, MMediaInfo& media) {
  const bool usual = Contains(AsChars(thumb_image), kMediaPathStart);
  const std::string_view file_path =
      FindMediaFilePath(thumb_image, usual ? kMediaPathStart : kOtherMediaPathStart);
  if (!file_path.empty()) media.file_path = file_path;
  if (const auto path = FindDirectPath(thumb_image)) media.media_info = DirectPathBlob(*path);
  if (const ByteView key = FindMediaKey(thumb_image); !key.empty()) {
    media.media_key_info = MediaKeyInfo(key);
  }
}

int GetIOSMsgTextMsgMediaInfo(MMessageInfo& message, ByteView thumb_image) {
  message.media.media_info = LinkPreviewBlob(message.data, message.media.media_name);
  if (thumb_image.empty()) return kOk;
  const ByteView picture = FindJpeg(thumb_image);
  if (picture.empty()) return kNoThumbnail;
  SavePreviewThumbnail(message, picture);
  return kOk;
}

void SavePreviewThumbnail(const MMessageInfo& message, ByteView picture) {
  if (gWhatsAppData.output_folder.empty()) return;
  if (!IsPlainFileName(message.key_id)) {
    gWhatsAppData.left_out.Add(kUnwrittenThumbnails);
    return;
  }
  const MessageIdentity identity = IdentityOf(message);
  const std::string name =
      gWhatsAppData.thumbnail_files.NameFor(identity, message.key_id, kThumbnailExtension);
  SaveThumbnail(picture, JoinPath(gWhatsAppData.output_folder, name), identity);
}

void SaveThumbnail(ByteView picture, const std::string& path, const MessageIdentity& message) {
  const int code = _SaveBlobInfoToFile(picture, path);
  if (code == kErrorWrite) gWhatsAppData.thumbnail_code = code;
  if (code == kFileNotOpened) gWhatsAppData.left_out.Add(kUnwrittenThumbnails);
  if (code != kOk) return;
  MIOSMediaFileInfo& file = gWhatsAppData.thumbnail_files[message];
  file.local_path = path;
  file.ios_device_path = MediaAnDevPathToIOSDevPath(path, message.chat_jid);
}

MessageIdentity IdentityOf(const MMessageInfo& message) {
  return {message.key_remote_jid, message.from_me, message.key_id};
}

int SaveBlobInfoToFile(ByteView bytes, const std::string& path) {
  return _SaveBlobInfoToFile(bytes, path) == kOk ? kOk : kNoThumbnail;
}

Bytes MediaKeyInfo(ByteView key) { return ToBytes(Concat(kMediaKeyHeader, AsChars(key))); }

Bytes ConvertIntergeToVarIntLittleEnd(uint64_t value) {
  Bytes varint;
  AppendVarint(value, varint);
  return varint;
}

}  // namespace quendal
