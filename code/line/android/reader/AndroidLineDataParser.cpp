#include "line/android/reader/AndroidLineDataParser.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "line/model/LineKinds.h"
#include "line/model/LinePaths.h"

namespace quendal {
namespace {

using line::Int32;

// The database does not name its owner. In order of trust: the chat with oneself, a message of that
// chat, the owner of any one-to-one chat.
constexpr std::string_view kAccountQueries[] = {
    "select chat_id from chat where chat_id = owner_mid",
    "select distinct chat_id from chat_history where type = 33",
    "select distinct owner_mid as chat_id from chat where type = 1 and owner_mid is not null",
};

constexpr int kAccountPercent = 6;

}  // namespace

int AndroidLineDataParser::Init() {
  const std::string path = JoinPath(in_dir_, kAnLineMsgDatabaseFileName);
  if (!CheckIsFileExist(path)) return Fail(kErrorNotFound, "File {%s} not exist.", path);
  RETURN_IF_ERROR(db_.OpenSource(path, /*role=*/""));
  if (_GetTotalMsgCount(data_.total_msgs) == kOk) return kOk;
  return Fail(kErrorOpenDatabase, "Sqlite error message:{%s} !!! Database {%s} open failed",
              db_.ErrorMessage(), path);
}

int AndroidLineDataParser::Parse() {
  using Self = AndroidLineDataParser;
  static constexpr ReadStep<Self> kTables[] = {
      {&Self::_GetChat, "chat", Chats, /*percent=*/10},
      {&Self::_GetUser, "user", Users, /*percent=*/13},
      {&Self::_GetGroup, "group", Groups},
  };
  static constexpr ReadStep<Self> kMembers = {&Self::_GetGroupMember, "group member", Groups};

  RETURN_IF_ERROR(CheckStop());
  RETURN_IF_ERROR(_GetAccountId());
  LogAt(kLogInfo, "Get account id is {%s}", data_.account_mid);
  progress_.ReportPercent(kAccountPercent);

  for (const auto& step : kTables) {
    RETURN_IF_ERROR(CheckStop());
    RETURN_IF_ERROR(Run(step));
  }
  if (!data_.use_unified_group) return kOk;
  RETURN_IF_ERROR(CheckStop());
  return Run(kMembers);
}

int AndroidLineDataParser::_GetTotalMsgCount(uint64_t& count) {
  return db_.FirstRow("SELECT count(*) as count from chat_history;", {},
                      [&](const ResultRow& row) { count = row["count"].Int(); });
}

int AndroidLineDataParser::_GetAccountId() {
  bool found = false;
  for (const std::string_view sql : kAccountQueries) {
    const int code = _SearchAccountId(sql, found);
    if (found || code == kErrorQuery) return code;
  }
  Log(kLogError, "Account Search Fail!!!");
  return kOk;
}

int AndroidLineDataParser::_SearchAccountId(std::string_view sql, bool& found) {
  return db_.FirstRow(sql, {}, [&](const ResultRow& row) {
    data_.account_mid = row["chat_id"].Text();
    found = true;
  });
}

int AndroidLineDataParser::_GetChat() {
  int32_t row_number = 0;
  return db_.ForEachRow("select * from chat", [&](const ResultRow& row) {
    LineData::Chat chat{
        .is_archived = row["is_archived"].Int() != 0,
        .is_notification = row["is_notification"].Int() != 0,
        .message_count = Int32(row["message_count"]),
        .read_message_count = Int32(row["read_message_count"]),
        .row_index = ++row_number,
        .last_created_time = LeadingInteger(row["last_created_time"].TextView()),
        .chat_id = row["chat_id"].Text(),
        .chat_name = row["chat_name"].Text(),
        .owner_mid = row["owner_mid"].Text(),
        .last_from_mid = row["last_from_mid"].Text(),
        .last_message = row["last_message"].Text(),
        .read_up = row["read_up"].Text(),
        .input_text = row["input_text"].Text(),
    };
    chat.type = _ConvertChatType(row["type"].Int(), chat);
    data_.InsertChatInfo(std::move(chat));
  });
}

LineData::ChatType AndroidLineDataParser::_ConvertChatType(int64_t type,
                                                           const LineData::Chat& chat) const {
  using enum LineData::ChatType;
  if (type == line::kAndroidChatGroup) return Group;
  if (type == line::kAndroidChatRoom) return Room;
  return type == line::kAndroidChatSingle && chat.chat_id == data_.account_mid ? Own : Single;
}

int AndroidLineDataParser::_GetUser() {
  int32_t row_number = 0;
  return db_.ForEachRow("select * from contacts where m_id != ''", [&](const ResultRow& row) {
    const bool stored = data_.InsertUserInfo({
        .relation = row["relation"].Int() < line::kAndroidRelationNone,
        .hidden = Int32(row["hidden"]),
        .contact_type = Int32(row["contact_type"]),
        .row_index = ++row_number,
        .updated_time = row["updated_time"].Int(),
        .mid = row["m_id"].Text(),
        .name = row["name"].Text(),
        .picture_path = row["picture_path"].Text(),
        .custom_name = row["custom_name"].Text(),
    });
    if (stored) highest_user_key_ = row_number;
  });
}

int AndroidLineDataParser::_GetGroup() {
  return db_.ForEachRow("select rowid, * from groups", [&](const ResultRow& row) {
    const int32_t key = Int32(row.at(0));
    const bool stored = data_.InsertGroupInfo({
        .row_index = key,
        .updated_time = row["updated_time"].Int(),
        .id = row["id"].Text(),
        .name = row["name"].Text(),
        .picture_status = row["picture_status"].Text(),
    });
    if (stored) highest_group_key_ = std::max<int64_t>(highest_group_key_, key);
  });
}

int AndroidLineDataParser::_GetGroupMember() {
  return db_.ForEachRow("select * from membership", [&](const ResultRow& row) {
    const std::string id = row["id"].Text();
    if (id.empty()) return;
    if (!data_.groups.contains(id)) {
      data_.InsertGroupInfo({.row_index = static_cast<int32_t>(++highest_group_key_), .id = id});
    }
    data_.groups.at(id).members.push_back(row["m_id"].Text());
  });
}

}  // namespace quendal
