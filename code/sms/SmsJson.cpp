#include "sms/SmsJson.h"

#include <charconv>
#include <optional>

#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "common/Unicode.h"
#include "common/base64.h"
#include "sms/SmsGuid.h"

namespace quendal {
namespace {

using JsonUtil::Elements;
using JsonUtil::Member;

constexpr std::string_view kUnitEscape = "\\u";
constexpr size_t kUnitEscapeSize = 6;  // With its four hexadecimal digits.
constexpr int kHexadecimal = 16;
constexpr std::string_view kReplacementEscape = "\\ufffd";

// The UTF-16 unit of the escape at `at`, if one stands there.
std::optional<char16_t> UnitAt(std::string_view json, size_t at) {
  if (json.substr(at, kUnitEscape.size()) != kUnitEscape || json.size() - at < kUnitEscapeSize) {
    return std::nullopt;
  }
  const char* const digits = json.data() + at + kUnitEscape.size();
  const char* const end = json.data() + at + kUnitEscapeSize;
  unsigned unit = 0;
  const auto [stop, error] = std::from_chars(digits, end, unit, kHexadecimal);
  if (error != std::errc() || stop != end) return std::nullopt;
  return static_cast<char16_t>(unit);
}

// The text with each escape of a lone surrogate replaced by that of U+FFFD; `json` itself when it
// has none, else `mended`. Every backslash of a JSON text begins an escape of two characters or of
// six, so escapes are found without following the strings.
std::string_view MendLoneSurrogates(std::string_view json, std::string& mended) {
  size_t copied = 0;
  for (size_t at = json.find('\\'); at != std::string_view::npos; at = json.find('\\', at)) {
    const std::optional<char16_t> unit = UnitAt(json, at);
    if (!unit || !IsSurrogate(*unit)) {
      at += unit ? kUnitEscapeSize : 2;
      continue;
    }
    if (IsHighSurrogate(*unit)) {
      const std::optional<char16_t> next = UnitAt(json, at + kUnitEscapeSize);
      if (next && IsLowSurrogate(*next)) {
        at += 2 * kUnitEscapeSize;
        continue;
      }
    }
    mended.append(json.substr(copied, at - copied)).append(kReplacementEscape);
    at += kUnitEscapeSize;
    copied = at;
  }
  if (copied == 0) return json;
  return mended.append(json.substr(copied));
}

std::string TextAt(const Json::Value& object, std::string_view name) {
  return JsonUtil::Text(Member(object, name));
}

int64_t IntegerAt(const Json::Value& object, std::string_view name) {
  return JsonUtil::Integer(Member(object, name));
}

Bytes BytesAt(const Json::Value& object, std::string_view name) {
  return ToBytes(base64_decode(TextAt(object, name)));
}

void AddAttachment(const Json::Value& item, SmsMessage& sms, std::vector<std::string>& paths) {
  sms.attachments.push_back({
      .transfer_state = IntegerAt(item, "transfer_state"),
      .is_outgoing = IntegerAt(item, "is_outgoing"),
      .total_bytes = IntegerAt(item, "total_bytes"),
      .is_sticker = IntegerAt(item, "is_sticker"),
      .hide_attachment = IntegerAt(item, "hide_attachment"),
      .ck_sync_state = IntegerAt(item, "ck_sync_state"),
      .sr_ck_sync_state = IntegerAt(item, "sr_ck_sync_state"),
      .created_date = IntegerAt(item, "created_date"),
      .start_date = IntegerAt(item, "start_date"),
      .message_guid = sms.guid,
      .attach_guid = TextAt(item, "attach_guid"),
      .media_path = TextAt(item, "media_path"),
      .uti = TextAt(item, "uti"),
      .mime_type = TextAt(item, "mime_type"),
      .transfer_name = TextAt(item, "transfer_name"),
      .ck_record_id = TextAt(item, "ck_record_id"),
      .sr_ck_record_id = TextAt(item, "sr_ck_record_id"),
      .attach_original_guid = TextAt(item, "attach_original_guid"),
      .user_info = BytesAt(item, "user_info"),
      .sticker_user_info = BytesAt(item, "sticker_user_info"),
      .attribution_info = BytesAt(item, "attribution_info"),
      .ck_server_change_token = BytesAt(item, "ck_server_change_token_blob"),
      .sr_ck_server_change_token = BytesAt(item, "sr_ck_server_change_token_blob"),
      .attributed_body = BytesAt(item, "attributedBody"),
  });
  paths.push_back(TextAt(item, "media_backup_path"));
}

// What the two forms of a message have in common.
SmsMessage ReadPlainSms(const Json::Value& message, std::string_view guid) {
  return {.guid = GuidOrNew(guid),
          .text = TextAt(message, "text"),
          .belong_number = TextAt(message, "belong_number"),
          .date = IntegerAt(message, "date"),
          .is_from_me = LeadingInteger(TextAt(message, "is_from_me"))};
}

}  // namespace

int ParseSmsJson(std::string_view json, Json::Value& document) {
  std::string mended;
  return StringToJson(MendLoneSurrogates(json, mended), document);
}

const Json::Value& SmsConversationsOf(const Json::Value& document) {
  return Elements(Member(document, "SMS_content"));
}

const Json::Value& SmsMessagesOf(const Json::Value& conversation) {
  return Elements(Member(conversation, "content"));
}

std::string GetSMSChatName(const Json::Value& conversation) {
  const Json::Value& members = Elements(Member(conversation, "members"));
  std::string name;
  for (Json::ArrayIndex i = 0; i < members.size(); ++i) {
    const std::string number = TextAt(members[i], "phone_number");
    if (!number.empty()) name.append(number).append(i + 1 < members.size() ? ";" : "");
  }
  return name.empty() ? "unknow" : name;
}

SmsChat ReadSmsChat(const Json::Value& conversation) {
  const std::string identifier = TextAt(conversation, "chat_identifier");
  return {.identifier = identifier.empty() ? GetSMSChatName(conversation) : identifier,
          .room_name = TextAt(conversation, "room_name")};
}

bool IsDeletedSms(const Json::Value& message) { return TextAt(message, "tag") == "deleted"; }

bool HasSmsMedia(const Json::Value& message) { return Member(message, "media_info").isArray(); }

SmsMessage ReadSms(const Json::Value& message, std::vector<std::string>& media_paths) {
  SmsMessage sms = ReadPlainSms(message, TextAt(message, "guid"));
  sms.service = TextAt(message, "service");
  sms.error = IntegerAt(message, "send_status");
  sms.has_dd_results = IntegerAt(message, "has_dd_results");
  sms.deleted = IsDeletedSms(message);
  for (const Json::Value& item : Elements(Member(message, "media_info"))) {
    if (item.isObject()) AddAttachment(item, sms, media_paths);
  }
  return sms;
}

SmsMessage ReadEarlierSms(const Json::Value& message, std::vector<std::string>& media_paths) {
  SmsMessage sms = ReadPlainSms(message, /*guid=*/"");
  if (IntegerAt(message, "type") != 0) AddAttachment(message, sms, media_paths);
  return sms;
}

}  // namespace quendal
