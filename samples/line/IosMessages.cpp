#include "samples/line/IosMessages.h"

#include "common/StringUtil.h"
#include "plist/PlistUtil.h"

namespace quendal::samples::line {
namespace {

// The app's numbers are spelt out again here, so that a wrong one in the library shows.
enum SendStatus { kDelivered = 1, kSent = 4 };
constexpr int64_t kSentTimeOffset = 2305844000000000000;

struct Content {
  int type = 0;
  PlistDictionary archive;
  double latitude = 0;
  double longitude = 0;
};

PlistDictionary Instance(const char* class_name, PlistDictionary members) {
  members["$class"] =
      PlistDictionary{{"$classname", class_name}, {"$classes", PlistArray{class_name, "NSObject"}}};
  return members;
}

PlistDictionary TextArchive(const Message& message) {
  if (!message.reply_to.empty()) return {{"replyOriginalMessageId", message.reply_to}};
  if (message.mentioned.empty()) return {};
  return {{"MENTION",
           Instance("LineMessagingSubsystem.MessageMentionMap", {{"mentionCount", PlistInteger{1}},
                                                                 {"startPos0", PlistInteger{0}},
                                                                 {"endPos0", PlistInteger{1}},
                                                                 {"mid0", message.mentioned}})}};
}

PlistDictionary ImageArchive(const Message& message) {
  const PlistDictionary content_info = {
      {"category", "original"},
      {"extension", "jpeg"},
      {"fileSize", PlistInteger{kFileBytes} + message.id},
      {"width", kPictureWidth},
      {"height", kPictureHeight},
      {"resized", true},
  };
  return {{"OBS_CONTENT_INFO", PlistUtil::NsDictionary(content_info)}};
}

PlistDictionary VideoArchive(const Message& message) {
  return {{"UIImagePickerControllerReferenceURL",
           Instance("NSURL", {{"NS.relative", "file:///var/mobile/" + CameraRollPath(message)}})}};
}

Content ContentOf(const Message& message) {
  switch (message.kind) {
    case Kind::kImage:
      return {1, ImageArchive(message), kPictureWidth, kPictureHeight};
    case Kind::kVideo:
      return {2, VideoArchive(message), kPictureWidth, kPictureHeight};
    case Kind::kVoice:
      return {3, {}, kVoiceMilliseconds};
    case Kind::kSticker:
      return {7,
              {{"STKID", std::string(kStickerId)},
               {"STKPKGID", std::string(kStickerPackage)},
               {"STKTXT", message.text}}};
    case Kind::kContact:
      return {13, {{"displayName", message.text}}};
    case Kind::kFile:
      return {14, {{"FILE_NAME", message.text}, {"FILE_SIZE", kFileBytes}}};
    case Kind::kLocation:
      return {100, {}, kLatitude, kLongitude};
    default:
      return {0, TextArchive(message)};
  }
}

}  // namespace

void FillIosMessage(const Message& message, Row& row) {
  const Content content = ContentOf(message);
  row.Set("Z_PK", message.id);
  row.Set("ZID", message.server_id);
  row.Set("ZCONTENTTYPE", content.type);
  row.Set("ZSENDSTATUS", message.has_sent_status ? kSent : kDelivered);
  row.Set("ZTIMESTAMP", message.time + (message.has_sent_status ? kSentTimeOffset : 0));
  row.Set("ZLATITUDE", content.latitude);
  row.Set("ZLONGITUDE", content.longitude);
  if (message.kind == Kind::kText) row.Set("ZTEXT", message.text);
  if (message.kind == Kind::kLocation) row.Set("ZTEXT", Concat(message.text, "\t", kPlaceAddress));
  if (content.archive.empty()) return;

  Bytes archive;
  PlistUtil::NsSerialization(content.archive, archive);
  row.Set("ZCONTENTMETADATA", archive);
}

std::string CameraRollPath(const Message& video) {
  return _StringPrint("Media/DCIM/100APPLE/IMG_%04u.MOV", video.id);
}

}  // namespace quendal::samples::line
