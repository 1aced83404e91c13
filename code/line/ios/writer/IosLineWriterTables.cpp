// The tables of Line.sqlite beside the messages.

#include <ranges>
#include <unordered_set>

#include "common/TimeUtil.h"
#include "line/ios/LineStoreSchema.h"
#include "line/ios/writer/IosLineDataConverter.h"
#include "line/model/LineKinds.h"

namespace quendal {
namespace {

using std::views::values;

constexpr std::string_view kMessageStoreUuid = "37CFA5F7-71C8-41D0-BC1A-F16B0DC1423A";

// The one contact type that iOS gives a user type of its own.
constexpr int kBotContactType = 8;
constexpr int kBotUserType = 3;

int _ConvertChatTypeToIos(LineData::ChatType type) {
  switch (type) {
    case LineData::ChatType::Room:
      return line::kIosChatRoom;
    case LineData::ChatType::Group:
      return line::kIosChatGroup;
    case LineData::ChatType::Own:
      return line::kIosChatOwn;
    default:
      return line::kIosChatSingle;
  }
}

}  // namespace

int IosLineDataConverter::_ConvertChat() {
  const auto fill = [&](const LineData::Chat& chat, Row& row) {
    SetCountedObject(row, line::kChatEntity, chat.row_index, msg_primary_keys_);
    row.Set("ZALERT", !chat.is_notification);
    row.Set("ZENABLE", !chat.is_archived);
    row.Set("ZLASTRECEIVEDMESSAGEID", chat.last_server_id);
    row.Set("ZREADUPTOMESSAGEID", chat.read_up);
    row.Set("ZREADUPTOMESSAGEIDSYNCED", chat.read_up);
    row.Set("ZTYPE", _ConvertChatTypeToIos(chat.type));
    row.Set("ZUNREAD", int64_t{chat.message_count} - chat.read_message_count);
    row.Set("ZLASTUPDATED", ConvertTimestampAndroid2Ios(chat.last_created_time));
    row.Set("ZINPUTTEXT", chat.input_text);
    row.Set("ZLASTMESSAGE", chat.last_message);
    row.Set("ZMID", chat.chat_id);
    row.Set("ZSORTORDER", 0);
  };
  return msg_db_.InsertAll(line::kChatEntity.table, values(data_.chats), fill);
}

int IosLineDataConverter::_ConvertUser() {
  const auto fill = [&](const LineData::User& user, Row& row) {
    SetCountedObject(row, line::kUserEntity, user.row_index, msg_primary_keys_);
    row.Set("ZALERT", 1);
    row.Set("ZBLOCKING", 0);
    row.Set("ZCAPABILITIES", 0);
    row.Set("ZCONTACTTYPE", user.contact_type);
    row.Set("ZE2EECONTENTTYPES", 0);
    row.Set("ZISFRIEND", user.relation);
    row.Set("ZISHIDDEN", 0);
    row.Set("ZISRECOMMENDED", 0);
    row.Set("ZISREMOVED", 0);
    row.Set("ZISUNREGISTERED", 0);
    row.Set("ZSTATUSUPDATEDAT", ConvertTimestampAndroid2Ios(user.updated_time));
    row.Set("ZMID", user.mid);
    row.Set("ZNAME", user.name);
    row.Set("ZPICTURESTATUS", " ");
    row.Set("ZPICTUREURL", user.picture_path);
    row.Set("ZSORTABLENAME", user.name);
    row.Set("ZCUSTOMNAME", user.custom_name);
    row.Set("ZUSERTYPE", user.contact_type == kBotContactType ? kBotUserType : 0);
  };
  return msg_db_.InsertAll(line::kUserEntity.table, values(data_.users), fill);
}

int IosLineDataConverter::_ConvertGroup() {
  const auto fill = [&](const LineData::Group& group, Row& row) {
    if (group.is_room) return;  // Only the group store knows rooms.
    SetCountedObject(row, line::kGroupEntity, group.row_index, msg_primary_keys_);
    row.Set("ZALERT", 1);
    row.Set("ZENABLE", 1);
    row.Set("ZCREATEDTIME", ConvertTimestampAndroid2Ios(group.updated_time));
    row.Set("ZID", group.id);
    row.Set("ZNAME", group.name);
    row.Set("ZPICTURESTATUS", group.picture_status);
  };
  return msg_db_.InsertAll(line::kGroupEntity.table, values(data_.groups), fill);
}

int IosLineDataConverter::_ConvertMembers() {
  return msg_db_.InTransaction([&] {
    for (const LineData::Group& group : values(data_.groups)) {
      const auto chat = data_.chats.find(group.id);
      if (chat == data_.chats.end()) continue;
      RETURN_IF_ERROR(msg_db_.InsertAll("Z_1MEMBERS", _MemberKeys(group), [&](int key, Row& row) {
        row.Set("Z_1CHATS", chat->second.row_index);
        row.Set("Z_12MEMBERS", key);
      }));
    }
    return kOk;
  });
}

std::vector<int32_t> IosLineDataConverter::_MemberKeys(const LineData::Group& group) const {
  std::vector<int32_t> keys;
  std::unordered_set<int32_t> seen;
  for (const std::string& mid : group.members) {
    const LineData::User* user = data_.FindUser(mid);
    if (user == nullptr || mid == data_.account_mid) continue;
    if (seen.insert(user->row_index).second) keys.push_back(user->row_index);
  }
  return keys;
}

int IosLineDataConverter::_ConMetaData() {
  return WriteStoreMetadata(msg_db_, kMessageStoreUuid, /*plist=*/{});
}

int IosLineDataConverter::_GenPrimaryKey() { return WritePrimaryKeys(msg_db_, msg_primary_keys_); }

}  // namespace quendal
