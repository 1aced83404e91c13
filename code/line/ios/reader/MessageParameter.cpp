#include "line/ios/reader/MessageParameter.h"

#include <algorithm>
#include <map>
#include <string>

#include "common/StringUtil.h"
#include "common/TimeUtil.h"
#include "line/ios/reader/MessageArchive.h"
#include "line/ios/reader/ParameterJson.h"
#include "line/model/LineKinds.h"

namespace quendal::line {
namespace {

using boost::any_cast;
using Plist::Find;
using enum LineData::MsgType;
using Pairs = std::map<std::string, std::string>;

constexpr std::string_view kCameraRoll = "Media/DCIM";

Pairs _EnrichMsgCommonParam(const MessageArchive& archive) {
  Pairs pairs;
  for (const auto& [key, value] : archive.info) pairs[key] = ValueText(value);
  return pairs;
}

Pairs _EnrichMsgImageParam(const MessageArchive& archive) {
  const PlistValue* content_info = Find(archive.info, "OBS_CONTENT_INFO");
  if (content_info == nullptr) return {};
  return {{"MEDIA_CONTENT_INFO", MediaContentJson(*content_info, archive)}};
}

// Where in the backup the video lies, if it was sent from the camera roll.
std::string _EnrichMsgVideoParam(const MessageArchive& archive) {
  const PlistValue* url = Find(archive.info, "UIImagePickerControllerReferenceURL");
  if (url == nullptr) return {};
  const PlistValue* relative = Find(any_cast<const PlistDictionary&>(*url), "NS.relative");
  if (relative == nullptr) return {};

  const std::string path = ValueText(archive.Follow(*relative));
  const size_t start = path.find(kCameraRoll);
  return start != std::string::npos ? path.substr(start) : path;
}

// The member of an archived object, whose own place the null object may take.
const PlistValue* MemberOf(const PlistValue* object, const std::string& name,
                           const MessageArchive& archive) {
  if (object == nullptr || IsNullObject(*object)) return nullptr;
  const PlistValue* reference = Find(any_cast<const PlistDictionary&>(*object), name);
  return reference != nullptr ? &archive.Follow(*reference) : nullptr;
}

// The notice that takes the place of an unsent message has its sender only here. Empty for any
// other text.
std::string UnsendSender(const MessageArchive& archive) {
  const PlistValue* user =
      MemberOf(Find(archive.info, "systemMessageLocArgs"), "userInfo", archive);
  const PlistValue* mid = MemberOf(user, "mid", archive);
  return mid != nullptr && !IsNullObject(*mid) ? ValueText(*mid) : std::string();
}

Pairs ReplyAndMentionPairs(const MessageArchive& archive) {
  Pairs pairs;
  if (const PlistValue* replied_to = Find(archive.info, "replyOriginalMessageId")) {
    pairs[kReplyParameter] = any_cast<const std::string&>(*replied_to);
    pairs["message_relation_type_code"] = "reply";
    pairs["message_relation_service_code"] = "talk";
  }
  if (const PlistValue* mention = Find(archive.info, "MENTION")) {
    pairs["MENTION"] = MentionJson(*mention, archive);
  }
  return pairs;
}

// Changes the message only once nothing is left that could throw.
Pairs Decode(const MessageArchive& archive, LineData::Msg& msg) {
  switch (msg.type) {
    case Text: {
      std::string sender = UnsendSender(archive);
      if (sender.empty()) return ReplyAndMentionPairs(archive);
      msg.from_mid = std::move(sender);
      return {};
    }
    case Image:
      return _EnrichMsgImageParam(archive);
    case Video:
      msg.extra.file_name = _EnrichMsgVideoParam(archive);
      return {};
    case IosType16:
      return _EnrichMsgCommonParam(archive);
    default: {
      Pairs pairs = _EnrichMsgCommonParam(archive);
      msg.extra.file_name = pairs["FILE_NAME"];  // Adds the key where the archive lacks it.
      return pairs;
    }
  }
}

bool NeedsArchive(LineData::MsgType kind) {
  constexpr LineData::MsgType kKinds[] = {Text, Image,  Video,         Sticker,  Contact,
                                          File, System, OtherFeatures, Schedule, IosType16};
  return std::ranges::find(kKinds, kind) != std::end(kKinds);
}

}  // namespace

bool ParseParameter(ByteView content_metadata, LineData::Msg& msg) {
  if (msg.type == Voice) {
    msg.parameter = "DURATION\t" + std::to_string(TruncateToInt64(msg.latitude));
  }
  if (content_metadata.empty() || !NeedsArchive(msg.type)) return true;

  try {
    const MessageArchive archive(content_metadata);
    for (const auto& [key, value] : Decode(archive, msg)) {
      msg.parameter.append(key).append(1, '\t').append(value).append(1, '\t');
    }
    msg.parameter.shrink_to_fit();  // The whole history is held at once.
    return archive.is_complete;
  } catch (const Plist::Error&) {
    return false;
  } catch (const boost::bad_any_cast&) {
    return false;
  }
}

}  // namespace quendal::line
