/*
 * Inserts group member rows and indexes their keys by chat and jid, so that a message row can
 * refer to its author. The index is filled only after the insert has succeeded, so a failed one
 * leaves nothing for Find.
 */
#include "whatsapp/ios/writer/GroupMemberTable.h"

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/writer/NewRows.h"

namespace quendal {

GroupMemberTable::GroupMemberTable(SQLite3Wrapper& db, PrimaryKeys& keys)
    : writer_(db, kEntityGroupMember.table), keys_(keys) {}

int GroupMemberTable::Add(int64_t chat_key, std::string_view jid, std::string_view name,
                          MemberRole role) {
  RETURN_IF_ERROR(writer_.Insert([&](Row& row) {
    StartNextObject(row, keys_, kEntityGroupMember);
    row.Set("ZCONTACTABID", 0);
    // Relies on the enum placing the active roles before kRoleInactive.
    row.Set("ZISACTIVE", role < kRoleInactive);
    row.Set("ZISADMIN", role == kRoleAdmin || role == kRoleSuperAdmin);
    row.Set("ZCHATSESSION", chat_key);
    row.Set("ZCONTACTNAME", name);
    row.Set("ZMEMBERJID", jid);
  }));
  // emplace keeps an entry that is already there, so a second Add of a jid would leave Find on the
  // first row.
  keys_by_chat_[chat_key].emplace(jid, writer_.row_id());
  return kOk;
}

std::optional<int64_t> GroupMemberTable::Find(int64_t chat_key, std::string_view jid) const {
  const auto chat = keys_by_chat_.find(chat_key);
  if (chat == keys_by_chat_.end()) return std::nullopt;
  const auto member = chat->second.find(jid);
  if (member == chat->second.end()) return std::nullopt;
  return member->second;
}

}  // namespace quendal
