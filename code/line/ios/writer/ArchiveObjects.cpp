#include "line/ios/writer/ArchiveObjects.h"

#include <utility>

#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "line/model/LineKinds.h"
#include "plist/PlistUtil.h"

namespace quendal::line {
namespace {

// An instance, as yet without members, of a class of the app.
PlistDictionary InstanceOf(const char* class_name) {
  return {{"$class", PlistDictionary{{"$classes", PlistArray{class_name, "NSObject"}},
                                     {"$classname", class_name}}}};
}

Json::Value ParseLeniently(const std::string& text) {
  Json::Value value;
  std::string ignored;
  if (!text.empty()) JsonUtil::ParseJsonString(text, value, ignored);
  return value;
}

std::string MemberText(const Json::Value& object, std::string_view name) {
  return JsonUtil::Text(JsonUtil::Member(object, name));
}

}  // namespace

void _MsgTextAddReplayInfo(const LineData::Msg& msg, PlistDictionary& archive) {
  const std::string& original = msg.extra[kReplyParameter];
  if (!original.empty()) archive["replyOriginalMessageId"] = original;
}

void _MsgTextAddMentionInfo(const LineData::Msg& msg, PlistDictionary& archive) {
  const std::string& text = msg.extra["MENTION"];
  if (text.empty()) return;

  const Json::Value json = ParseLeniently(text);
  const Json::Value& mentionees = JsonUtil::Member(json, "MENTIONEES");
  const Json::ArrayIndex count = mentionees.isArray() ? mentionees.size() : 0;
  PlistDictionary map = InstanceOf("LineMessagingSubsystem.MessageMentionMap");
  map["mentionCount"] = PlistInteger{count};
  for (Json::ArrayIndex i = 0; i < count; ++i) {
    const std::string index = std::to_string(i);
    map["startPos" + index] = PlistInteger{LeadingInteger(MemberText(mentionees[i], "S"))};
    map["endPos" + index] = PlistInteger{LeadingInteger(MemberText(mentionees[i], "E"))};
    map["mid" + index] = MemberText(mentionees[i], "M");
  }
  archive["MENTION"] = std::move(map);
}

PlistDictionary ImageContentInfo(const LineData::Msg& msg) {
  const Json::Value json = ParseLeniently(msg.extra["MEDIA_CONTENT_INFO"]);
  PlistDictionary info;
  for (const char* key : {"category", "extension", "fileSize", "width", "height"}) {
    info[key] = MemberText(json, key);
  }
  // A flag, which the app writes as a JSON boolean and some versions as a text.
  const Json::Value& animated = JsonUtil::Member(json, "animated");
  info["animated"] =
      animated.isBool() ? animated.asBool() : ToLowerAscii(JsonUtil::Text(animated)) == "true";
  info["resized"] = true;
  info["attribute"] = PlistUtil::NsDictionary({});
  return PlistUtil::NsDictionary(info);
}

PlistDictionary _GenSystemMessageLocArgsNsObject(const std::string& mid, const LineData& data) {
  const LineData::User* user = data.FindUser(mid);
  PlistDictionary user_info = InstanceOf("NLSystemMessageUserInfo");
  user_info["mid"] = mid;
  user_info["displayName"] = user != nullptr ? user->name : std::string();

  PlistDictionary arguments = InstanceOf("NLSystemMessageLocArgs");
  arguments["targetName"] = "$null";
  arguments["targetUserInfos"] = "$null";
  arguments["userInfo"] = std::move(user_info);
  return arguments;
}

}  // namespace quendal::line
