#include "whatsapp/model/DataManager.h"

#include "common/JsonUtil.h"
#include "common/Log.h"
#include "whatsapp/model/MediaPath.h"

namespace quendal {
namespace {

using MiddleData::DataManager;

template <class Table>
typename Table::mapped_type Find(const Table& table, const auto& key, bool log_missing,
                                 LocatedText miss) {
  if (const auto entry = table.find(key); entry != table.end()) return entry->second;
  if (log_missing) {
    Log(kLogError, "[WhatsappDataManager](%d) -> %s:[%s] can't find \n", miss.where.line(),
        miss.text, key);
  }
  return nullptr;
}

template <class Table, class Record>
bool InsertFirst(Table& table, typename Table::key_type Record::*key, Record record) {
  if (record.*key == typename Table::key_type{} || table.contains(record.*key)) return false;
  const auto stored = std::make_shared<Record>(std::move(record));
  return table.emplace((*stored).*key, stored).second;
}

}  // namespace

int64_t DataManager::RegisterUser(std::string_view jid, std::string_view user_part, JidType type) {
  const int64_t row_id = std::ssize(users_) + 1;
  InsertUserList({.user_part = std::string(user_part),
                  .jid = std::string(jid),
                  .server = std::string(ServerOf(jid)),
                  .jid_type = type,
                  .row_id = row_id});
  return row_id;
}

std::string DataManager::MediaAnDevPathToIOSDevPath_(std::string_view path,
                                                     std::string_view folder) {
  return MediaAnDevPathToIOSDevPath(path, folder);
}

void DataManager::CallbackCommonJsonValue(const Json::Value& value) {
  result_ = JsonUtil::JsonToString(value, JsonStyle::kTabs);
}

std::shared_ptr<WhatsappChat> WhatsappDataManager::GetChatInfo(std::string_view jid,
                                                               bool log_missing) const {
  return Find(chats_, jid, log_missing, "Chat Search Error : chat_id");
}

std::shared_ptr<DataManager::User> WhatsappDataManager::GetUserInfo(std::string_view jid,
                                                                    bool log_missing) const {
  return Find(users_, jid, log_missing, "User Search Error : user_id");
}

std::shared_ptr<WhatsappGroup> WhatsappDataManager::GetGroupInfo(std::string_view jid,
                                                                 bool log_missing) const {
  return Find(groups_, jid, log_missing, "Group Search Error : group_id");
}

std::shared_ptr<WhatsappCall> WhatsappDataManager::GetCallInfo(int64_t message_row_id,
                                                               bool log_missing) const {
  return Find(calls_, message_row_id, log_missing, "Call Search Error : msg_id");
}

bool WhatsappDataManager::InsertMsgList(Msg&& message) {
  const auto entry = chats_.find(message.chat_jid);
  if (entry == chats_.end()) return false;

  Chat& chat = *entry->second;
  message.seq = chat.msg_seq + 1;
  if (!chat.messages.Add(std::move(message))) return false;
  ++chat.msg_seq;
  return true;
}

bool WhatsappDataManager::InsertChatList(Chat chat) {
  return InsertFirst(chats_, &Chat::jid, std::move(chat));
}

bool WhatsappDataManager::InsertUserList(User user) {
  return InsertFirst(users_, &User::jid, std::move(user));
}

bool WhatsappDataManager::InsertGroupList(Group group) {
  return InsertFirst(groups_, &Group::jid, std::move(group));
}

bool WhatsappDataManager::InsertCallList(Call call) {
  return InsertFirst(calls_, &Call::message_row_id, std::move(call));
}

}  // namespace quendal
