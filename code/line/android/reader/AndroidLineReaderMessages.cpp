// The Android reader's pages of messages, and what they reveal about rooms and people.

#include <algorithm>
#include <string>
#include <utility>

#include "line/android/reader/AndroidLineDataParser.h"
#include "line/android/reader/HistoryRow.h"
#include "line/model/LineKinds.h"
#include "line/model/LinePaths.h"

namespace quendal {
namespace {

constexpr std::string_view kPageQuery =
    "SELECT rowid, id, server_id, type, chat_id, from_mid, content, created_time, delivered_time, "
    "status, read_count, location_name, location_address, location_latitude, location_longitude, "
    "attachement_image, attachement_image_height, attachement_image_width, attachement_type, "
    "parameter FROM chat_history WHERE rowid > ? ORDER BY rowid LIMIT ?";

constexpr uint64_t kRowsPerReport = 1000;
constexpr double kPercentBeforeMessages = 20;
constexpr double kPercentForMessages = 70;

bool IsRoomId(std::string_view chat_id) { return chat_id.starts_with(line::kRoomMidPrefix); }

}  // namespace

int AndroidLineDataParser::ParseMsg() {
  uint64_t unreported = 0;
  RETURN_IF_ERROR(db_.ForEachRow(kPageQuery, {last_rowid_, data_.batch}, [&](const ResultRow& row) {
    if (++unreported == kRowsPerReport) {
      data_.msg_offset += std::exchange(unreported, 0);
      progress_.ReportPercent(PagesPercent());
    }
    RETURN_IF_ERROR(CheckStop());
    last_rowid_ = row.at(0).Int();
    _AddMsg(row);
    return kOk;
  }));
  data_.msg_offset += unreported;
  return kOk;
}

double AndroidLineDataParser::PagesPercent() const {
  return kPercentBeforeMessages + kPercentForMessages * static_cast<double>(data_.msg_offset) /
                                      static_cast<double>(data_.total_msgs);
}

void AndroidLineDataParser::_AddMsg(const ResultRow& row) {
  LineData::Msg msg = line::ReadHistoryRow(row, data_.account_mid);
  // The room comes first, so that someone who joins and is the sender too is added with a name.
  if (data_.use_unified_group && IsRoomId(msg.chat_id)) _UpdateRoom(msg);
  if (!msg.from_mid.empty() && !data_.users.contains(msg.from_mid)) {
    _AddUser({.updated_time = msg.created_time, .mid = msg.from_mid});
  }
  if (msg.raw_type == line::kAndroidTypeNotCarried) {
    return data_.omissions.Add("messages of Android type 28");
  }
  if (msg.raw_type == line::kAndroidTypeOwnChat && line::HasAttachment(msg)) {
    data_.omissions.Add("attachments in the own chat");  // It becomes a system message.
  }
  line::_DealSystemMsg(msg, row);
  AddToChat(std::move(msg));
}

// A room has no rows in `groups` or `membership`: all that is known of it stands in its messages.
void AndroidLineDataParser::_UpdateRoom(const LineData::Msg& msg) {
  if (!data_.groups.contains(msg.chat_id)) {
    data_.InsertGroupInfo({.is_room = true, .updated_time = msg.created_time, .id = msg.chat_id});
  }
  if (!line::ListsMembers(msg)) return;
  const bool left = msg.raw_type == line::kAndroidTypeLeave;
  _GetParseRoomUser(data_.groups.at(msg.chat_id), msg.content, left, left ? 0 : msg.created_time);
}

void AndroidLineDataParser::_GetParseRoomUser(LineData::Group& room, std::string_view content,
                                              bool remove, int64_t time) {
  for (const auto& [mid, name] : line::ListedMembers(content)) {
    if (const auto member = std::ranges::find(room.members, mid); member != room.members.end()) {
      if (remove) room.members.erase(member);
      continue;
    }
    if (!remove) room.members.push_back(mid);
    if (!name) continue;

    if (const auto user = data_.users.find(mid); user == data_.users.end()) {
      _AddUser(
          {.relation = 1, .updated_time = time, .mid = mid, .name = *name, .custom_name = *name});
    } else if (user->second.name.empty()) {
      user->second.name = user->second.custom_name = *name;
    }
  }
}

void AndroidLineDataParser::_AddUser(LineData::User user) {
  user.row_index = static_cast<int32_t>(highest_user_key_ + 1);
  if (data_.InsertUserInfo(std::move(user))) ++highest_user_key_;
}

}  // namespace quendal
