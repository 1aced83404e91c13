#include "whatsapp/transfer/ChatStorageUpdates.h"

#include <iterator>
#include <vector>

#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

constexpr Entity kRestoredEntities[] = {
    kEntityChatSession,        kEntityGroupInfo,          kEntityGroupMember,
    kEntityGroupMembersChange, kEntityMediaItem,          kEntityMessage,
    kEntityMessageInfo,        kEntityProfilePictureItem, kEntityProfilePushName,
};

constexpr Entity kEntityContact{.name = "WAAddressBookContact",
                                .table = kIOSTableNameAddressbookContact};

int SetColumn(SQLite3Wrapper& db, const Entity& entity, std::string_view column, int64_t value,
              int64_t row_pk, int failure) {
  return db.Execute(Concat("UPDATE ", entity.table, " SET ", column, " = ? WHERE Z_PK = ?"),
                    {value, row_pk}, failure);
}

// Reads all before it writes, so that a failed read changes no counter.
int SetCounters(SQLite3Wrapper& db, const std::vector<Entity>& entities) {
  std::vector<int64_t> largest_keys;
  for (const Entity& entity : entities) {
    RETURN_IF_ERROR(GetTableCount(db, Concat("SELECT MAX(Z_PK) FROM ", entity.table),
                                  largest_keys.emplace_back()));
  }
  PreparedQuery set_counter(db, "UPDATE Z_PRIMARYKEY SET Z_MAX = ? WHERE Z_NAME = ?");
  for (size_t i = 0; i < entities.size(); ++i) {
    RETURN_IF_ERROR(set_counter.Execute({largest_keys[i], entities[i].name}, kErrorUpdate));
  }
  return kOk;
}

void AppendPair(Json::Value& out, const Json::Value& item, std::string_view name_key,
                std::string_view value_key) {
  const std::string name = GetMediaLocalPath(item, name_key);
  if (!name.empty()) out.append(Json::Value())[name] = GetMediaLocalPath(item, value_key);
}

}  // namespace

int UpdateLastMessage(SQLite3Wrapper& db, int64_t message_pk, int64_t chat_session_pk) {
  return SetColumn(db, kEntityChatSession, "ZLASTMESSAGE", message_pk, chat_session_pk,
                   kErrorWrite);
}

int UpdateMessageInfo(SQLite3Wrapper& db, int64_t message_info_pk, int64_t message_pk) {
  return SetColumn(db, kEntityMessage, "ZMESSAGEINFO", message_info_pk, message_pk, kErrorWrite);
}

int UpdateGroupInfo(SQLite3Wrapper& db, int64_t group_info_pk, int64_t chat_session_pk) {
  if (group_info_pk == 0) return kOk;
  return SetColumn(db, kEntityChatSession, "ZGROUPINFO", group_info_pk, chat_session_pk,
                   kErrorWrite);
}

int ResetRemoveChatSession(SQLite3Wrapper& db, int64_t chat_session_pk) {
  return SetColumn(db, kEntityChatSession, "ZREMOVED", 0, chat_session_pk, kErrorUpdate);
}

int UpdateMediaMessage(SQLite3Wrapper& db, int64_t message_pk, int64_t media_item_pk) {
  return SetColumn(db, kEntityMediaItem, "ZMESSAGE", message_pk, media_item_pk, kErrorUpdate);
}

int UpdateTableInfo(SQLite3Wrapper& db, std::string_view sql) {
  const int code = db.FirstRow(sql, {}, [](const ResultRow&) { return kErrorUpdate; });
  return code == kErrorQuery ? kErrorUpdate : code;
}

int UpdateWhatsAppTable(SQLite3Wrapper& db) {
  std::vector entities(std::begin(kRestoredEntities), std::end(kRestoredEntities));
  if (db.CheckTableExistFromDb(kEntityVCardMention.table)) entities.push_back(kEntityVCardMention);
  return SetCounters(db, entities);
}

int UpdateWhatsAppContactTable(SQLite3Wrapper& db) { return SetCounters(db, {kEntityContact}); }

bool ImgExistCheck(SQLite3Wrapper& db, std::string_view jid) {
  int64_t key = 0;
  return db.QueryInt("SELECT Z_PK FROM ZWAPROFILEPICTUREITEM WHERE ZJID = ?", {jid}, key) == kOk &&
         key != 0;
}

int GetGroupMemberId(SQLite3Wrapper& db, std::string_view member_jid, int64_t chat_session_pk,
                     int64_t& member_pk) {
  return db.FirstRow("SELECT Z_PK FROM ZWAGROUPMEMBER WHERE ZCHATSESSION = ? AND ZMEMBERJID = ?",
                     {chat_session_pk, member_jid},
                     [&](const ResultRow& row) { member_pk = row.at(0).AsInt(); });
}

int GetTableCount(SQLite3Wrapper& db, std::string_view sql, int64_t& value) {
  return db.QueryInt(sql, {}, value);
}

void PackageMediaPath(Json::Value& out, const Json::Value& item, std::string_view name_key_1,
                      std::string_view name_key_2, std::string_view value_key_1,
                      std::string_view value_key_2) {
  AppendPair(out, item, name_key_1, value_key_1);
  AppendPair(out, item, name_key_2, value_key_2);
}

}  // namespace quendal
