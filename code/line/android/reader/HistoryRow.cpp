#include "line/android/reader/HistoryRow.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "common/StringUtil.h"
#include "line/model/LineDataParser.h"
#include "line/model/LineKinds.h"

namespace quendal::line {
namespace {

using Msg = LineData::Msg;
using MsgType = LineData::MsgType;

constexpr std::string_view kChatEvent = "ChatEvent";
constexpr std::string_view kMessageUnsent = "ChatMessageUnsent";
constexpr std::string_view kOwnChatGuide = "KeepChatGuide";

// Keys and values in turn, joined by tabs. One stray tab may stand before a key. A pair without a
// value is left out, and of a repeated key the first value counts.
LineData::ById<std::string> _ParseParameter(std::string_view parameter) {
  LineData::ById<std::string> pairs;
  std::vector<std::string> pieces = StrUtil::Split(parameter, "\t");
  for (size_t i = 0; i + 1 < pieces.size(); i += 2) {
    if (pieces[i].empty()) ++i;
    if (i + 1 < pieces.size() && !pieces[i + 1].empty()) {
      pairs.try_emplace(std::move(pieces[i]), std::move(pieces[i + 1]));
    }
  }
  return pairs;
}

// The name was chosen by the sender, and becomes part of a path.
std::string _DealSpecialCharacters(std::string file_name) {
  constexpr std::string_view kUnsafe = R"(|\:*?"<>/)";
  const auto is_unsafe = [&](char c) { return kUnsafe.find(c) != std::string_view::npos; };
  std::ranges::replace_if(file_name, is_unsafe, '_');
  return file_name;
}

LineData::MsgExtraInfo _GetMsgExtraInfo(std::string_view parameter) {
  if (parameter.empty()) return {};
  LineData::MsgExtraInfo extra{.params = _ParseParameter(parameter)};
  extra.file_name = _DealSpecialCharacters(extra["FILE_NAME"]);
  return extra;
}

LineData::MsgStatusType _ConvertMsgStatusType(int64_t status) {
  return IsSentStatus(status) ? LineData::MsgStatusType::Sent : LineData::MsgStatusType::Default;
}

double Degrees(Value microdegrees) {
  return static_cast<double>(microdegrees.Int()) / kMicrodegreesPerDegree;
}

void MakeSystemMsg(Msg& msg, std::string_view type_name, std::string arguments) {
  msg.type = MsgType::System;
  msg.extra.system_message_type_name = type_name;
  msg.extra.params["LOC_ARGS"] = std::move(arguments);
}

void MakeLeaveEvent(Msg& msg) {
  const std::string content = std::exchange(msg.content, {});
  const size_t first_line_end = content.find('\n');
  const size_t start = first_line_end != std::string::npos ? first_line_end + 1 : 0;
  MakeSystemMsg(msg, kChatEvent, StrUtil::Replace(content.substr(start), '\n', kArgumentSeparator));
  msg.extra.params["LOC_KEY"] = "C_ML";
  msg.extra.params["NOTIFICATION_DISABLED"] = "true";
  msg.extra.params["SKIP_BADGE_COUNT"] = "true";
}

}  // namespace

Msg ReadHistoryRow(const ResultRow& row, std::string_view account_mid) {
  const std::string_view from_mid = row["from_mid"].TextView();
  Msg msg{
      .attachment_image = Int32(row["attachement_image"]),
      .read_count = Int32(row["read_count"]),
      .image_height = Int32(row["attachement_image_height"]),
      .image_width = Int32(row["attachement_image_width"]),
      .raw_type = Int32(row["type"]),
      .id = static_cast<uint32_t>(row["id"].Int()),
      .type = KindOfAttachmentType(row["attachement_type"].Int()),
      .status = _ConvertMsgStatusType(row["status"].Int()),
      .server_id = row["server_id"].Text(),
      .chat_id = row["chat_id"].Text(),
      .from_mid = std::string(from_mid != account_mid ? from_mid : ""),
      .content = row["content"].Text(),
      .created_time = LeadingInteger(row["created_time"].TextView()),
      .delivered_time = LeadingInteger(row["delivered_time"].TextView()),
      .location_address = row["location_address"].Text(),
      .location_name = row["location_name"].Text(),
      .latitude = Degrees(row["location_latitude"]),
      .longitude = Degrees(row["location_longitude"]),
      .extra = _GetMsgExtraInfo(row["parameter"].TextView()),
  };
  if (ListsMembers(msg)) msg.type = MsgType::System;
  if (msg.server_id.empty()) msg.server_id = MadeUpServerId(msg.id);
  return msg;
}

void _DealSystemMsg(Msg& msg, const ResultRow& row) {
  switch (msg.raw_type) {
    case kAndroidTypeLeave:
      if (row["attachement_type"].Int() == 0 && row["server_id"].TextView().empty()) {
        MakeLeaveEvent(msg);
      }
      break;
    case kAndroidTypeChatEvent:
      msg.extra.system_message_type_name = kChatEvent;
      break;
    case kAndroidTypeUnsent:
      MakeSystemMsg(msg, kMessageUnsent, msg.from_mid);
      break;
    case kAndroidTypeOwnChat:
      MakeSystemMsg(msg, kOwnChatGuide, msg.chat_id);
      break;
    default:
      break;
  }
}

}  // namespace quendal::line
