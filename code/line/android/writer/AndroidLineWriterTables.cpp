// The four tables that the Android writer fills.

#include <cmath>
#include <ranges>
#include <string>

#include "common/TimeUtil.h"
#include "line/android/writer/AndroidLineDataConverter.h"
#include "line/model/LineKinds.h"

namespace quendal {
namespace {

using Chat = LineData::Chat;
using Msg = LineData::Msg;
using std::views::values;
using enum LineData::MsgType;

constexpr int kNoChatType = 0;
constexpr int kContactSchemaVersion = 137;
constexpr int kStatusDefault = 3;
constexpr int kStatusSent = 4;

constexpr double kPercentBeforeMessages = 60;
constexpr double kPercentForMessages = 29;

int _ConvertChatTypeToAndroid(LineData::ChatType type) {
  if (type == LineData::ChatType::Room) return kNoChatType;
  return type == LineData::ChatType::Group ? line::kAndroidChatGroup : line::kAndroidChatSingle;
}

// A picture's path is its status after a "/".
std::string_view _ConvertUserPicStatusToAndroid(std::string_view picture_path) {
  return picture_path.empty() ? picture_path : picture_path.substr(1);
}

int AndroidMessageType(const Msg& msg, bool in_own_chat) {
  if (in_own_chat) return line::kAndroidTypeOwnChat;
  if (msg.status == LineData::MsgStatusType::IosStatusZero) return line::kAndroidTypeUnsent;
  return line::NumbersOf(msg.type).android_type;
}

int64_t Microdegrees(double degrees) {
  return TruncateToInt64(std::round(degrees * line::kMicrodegreesPerDegree));
}

// iOS keeps a location's name and address in the message's text, with a tab between them.
void SetLocation(const Msg& msg, Row& row) {
  const std::string_view text = msg.content;
  const size_t tab = text.find('\t');
  row.Set("location_name", text.substr(0, tab));
  if (tab != std::string_view::npos) row.Set("location_address", text.substr(tab + 1));
  row.Set("location_latitude", Microdegrees(msg.latitude));
  row.Set("location_longitude", Microdegrees(msg.longitude));
}

void SetContent(const Msg& msg, Row& row) {
  const int attachment_type = line::NumbersOf(msg.type).attachment_type;
  const bool has_picture = msg.type == Image || msg.type == Video;
  row.Set("attachement_type", attachment_type);
  row.Set("attachement_image", has_picture ? attachment_type : 0);
  row.Set("parameter", msg.parameter);
  if (has_picture) {
    row.Set("attachement_image_width", TruncateToInt64(msg.latitude));
    row.Set("attachement_image_height", TruncateToInt64(msg.longitude));
  }
  if (msg.type == Location) {
    SetLocation(msg, row);
  } else {
    row.Set("content", msg.content);
  }
}

void SetMessage(const Msg& msg, bool in_own_chat, Row& row) {
  const bool is_sent = msg.IsSent();
  row.Set("id", msg.id);
  row.Set("server_id", msg.server_id);
  if (msg.server_id.empty()) row.Set("server_id", line::MadeUpServerId(msg.id));
  row.Set("type", AndroidMessageType(msg, in_own_chat));
  row.Set("chat_id", msg.chat_id);
  row.Set("from_mid", msg.from_mid);
  row.Set("created_time", is_sent ? line::WithoutSentOffset(msg.created_time) : msg.created_time);
  row.Set("delivered_time", is_sent ? 0 : msg.created_time);
  row.Set("status", is_sent ? kStatusSent : kStatusDefault);
  SetContent(msg, row);
}

}  // namespace

int AndroidLineDaraConverter::_ConvertChat() {
  return msg_db_.InsertAll("chat", values(data_.chats), [](const Chat& chat, Row& row) {
    row.Set("chat_id", chat.chat_id);
    row.Set("chat_name", chat.chat_name);
    row.Set("owner_mid", chat.owner_mid);
    row.Set("last_from_mid", chat.last_from_mid);
    row.Set("last_message", chat.last_message);
    row.Set("last_created_time", chat.last_created_time);
    row.Set("message_count", chat.message_count);
    row.Set("read_message_count", chat.read_message_count);
    row.Set("latest_mentioned_position", 0);
    row.Set("type", _ConvertChatTypeToAndroid(chat.type));
    row.Set("is_notification", chat.is_notification);
    row.Set("input_text", chat.input_text);
    row.Set("last_message_display_time", chat.last_message_display_time);
    row.Set("is_archived", chat.is_archived);
    row.Set("read_up", chat.read_up);
    row.Set("latest_announcement_seq", 0);
    row.Set("announcement_view_status", 1);
  });
}

int AndroidLineDaraConverter::_ConvertUser() {
  const auto fill = [](const LineData::User& user, Row& row) {
    row.Set("m_id", user.mid);
    row.Set("name", user.name);
    row.Set("server_name", user.name);
    row.Set("status_msg", user.status_message);
    row.Set("is_unread_status_msg", 0);
    row.Set("picture_status", _ConvertUserPicStatusToAndroid(user.picture_path));
    row.Set("picture_path", user.picture_path);
    row.Set("relation",
            user.is_friend != 0 ? line::kAndroidRelationFriend : line::kAndroidRelationNone);
    row.Set("status", user.status);
    row.Set("is_first", 1);
    row.Set("capable_flags", user.capable_flags);
    row.Set("contact_kind", 0);
    row.Set("contact_type", user.contact_type);
    row.Set("buddy_icon_type", 0);
    row.Set("is_on_air", 0);
    row.Set("hidden", user.hidden);
    row.Set("favorite", user.favorite);
    row.Set("updated_time", user.updated_time);
    row.Set("created_time", user.updated_time);
    row.Set("profile_update_highlight_time", 0);
    row.Set("contact_sync_request_time", 0);
    row.Set("on_air_label", 0);
    row.Set("schema_ver", kContactSchemaVersion);
  };
  return msg_db_.InsertAll("contacts", values(data_.users), fill);
}

int AndroidLineDaraConverter::_ConvertGroup() {
  const auto fill = [](const LineData::Group& group, Row& row) {
    row.Set("id", group.id);
    row.Set("name", group.name);
    row.Set("picture_status", group.picture_status);
    row.Set("creator", group.creator);
    row.Set("status", 0);
    row.Set("is_first", 1);
    row.Set("updated_time", group.updated_time);
    row.Set("created_time", group.updated_time);
    row.Set("prevented_joinby_ticket", group.prevented_joinby_ticket);
    row.Set("favorite_timestamp", 0);
    row.Set("invitation_enabled", group.is_accepted);
    row.Set("can_add_member_as_friend", 1);
    row.Set("can_invite_by_ticket", group.prevented_joinby_ticket == 0);
  };
  return msg_db_.InsertAll("groups", values(data_.groups), fill);
}

int AndroidLineDaraConverter::_ConvertMsg() {
  TableWriter history(msg_db_, "chat_history");
  const auto total = static_cast<double>(data_.total_msgs);
  double written = 0;

  return msg_db_.InTransaction([&] {
    for (const LineData::MsgInChat& entry : data_.MessagesById()) {
      const bool in_own_chat =
          entry.chat->type == LineData::ChatType::Own || entry.chat->chat_id == data_.account_mid;
      RETURN_IF_ERROR(history.Insert([&](Row& row) { SetMessage(*entry.msg, in_own_chat, row); }));
      if (total == 0) continue;
      progress_.ReportPercent(kPercentBeforeMessages + kPercentForMessages * ++written / total);
    }
    return kOk;
  });
}

}  // namespace quendal
