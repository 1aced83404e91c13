#include "whatsapp/android/writer/JidRegistry.h"

#include <map>
#include <utility>

#include "whatsapp/android/DeviceJid.h"
#include "whatsapp/android/MsgstoreSchema.h"

namespace quendal {
namespace {

using IdentifierLinks = std::map<std::string_view, std::string_view>;

JidType TypeOf(std::string_view jid) {
  const JidType type = JidTypeOfServer(ServerOf(jid));
  if (type == kJidTypeGroup || type == kJidTypeBroadcast) return type;
  return IsPrimaryDeviceJid(jid) ? kJidTypeDevice : type;
}

bool IsLinkedId(std::string_view jid) { return ServerOf(jid) == kJidServerLinkedId; }

int WriteJidMap(SQLite3Wrapper& db, const IdentifierLinks& links, const JidRegistry& jids) {
  RETURN_IF_ERROR(LogIfFailed(db.Execute(msgstore::kJidMapTable), "Create jid_map table failed"));
  RETURN_IF_ERROR(LogIfFailed(db.Execute(msgstore::kJidMapIndex), "Create jid_map index failed"));

  int64_t sort_id = 0;
  const auto fill = [&](const auto& link, Row& row) {
    std::string_view linked_id = link.first;
    std::string_view contact = link.second;
    if (IsLinkedId(linked_id) == IsLinkedId(contact)) return;
    if (IsLinkedId(contact)) std::swap(linked_id, contact);
    if (jids.Find(contact) == JidRegistry::kNone) return;
    row.Set("lid_row_id", jids.Find(linked_id));
    row.Set("jid_row_id", jids.Find(contact));
    row.Set("sort_id", ++sort_id);
  };
  return LogIfFailed(db.InsertAll("jid_map", links, fill, {.on_conflict = OnConflict::kIgnore}),
                     "Insert jid_map failed!");
}

}  // namespace

int64_t JidRegistry::_GetJIdRowId(std::string_view jid) {
  if (const int64_t row_id = Find(jid); row_id != kNone) return row_id;
  return ServerOf(jid).empty() ? kNone : Register(jid, TypeOf(jid));
}

int64_t JidRegistry::Find(std::string_view jid) const {
  const auto user = model_.users_.find(jid);
  return user != model_.users_.end() ? user->second->row_id : kNone;
}

int64_t JidRegistry::_GetOneUserJIdRowId() const {
  for (const auto& [jid, user] : model_.users_) {
    if (user->jid_type == kJidTypeUser) return user->row_id;
  }
  return kNone;
}

int JidRegistry::_ConvertMember() {
  const auto& unordered = model_.contact_identifier_to_chat_jid_;
  const IdentifierLinks links(unordered.begin(), unordered.end());
  for (const auto& [identifier, chat_jid] : links) {
    RegisterLinked(identifier, "key");
    RegisterLinked(chat_jid, "value");
  }
  return model_.dst_db_.InTransaction([&] {
    RETURN_IF_ERROR(WriteNewJids());
    return WriteJidMap(model_.dst_db_, links, *this);
  });
}

int JidRegistry::WriteNewJids() {
  RETURN_IF_ERROR(model_.dst_db_.InsertAll("jid", model_.users_, [&](const auto& entry, Row& row) {
    const MiddleData::DataManager::User& user = *entry.second;
    if (user.row_id <= last_written_) return;
    row.Set("_id", user.row_id);
    row.Set("user", user.user_part);
    row.Set("server", user.server);
    row.Set("agent", 0);
    row.Set("device", 0);
    row.Set("type", user.jid_type);
    row.Set("raw_string", user.jid);
  }));
  last_written_ = std::ssize(model_.users_);
  return kOk;
}

int64_t JidRegistry::Register(std::string_view jid, JidType type) {
  std::string_view user_part = UserPartOf(jid);
  if (type == kJidTypeDevice) user_part.remove_suffix(kPrimaryDeviceSuffix.size());
  return model_.RegisterUser(jid, user_part, type);
}

// An id that only a link names counts as a person's unless it is a group's or a linked id.
void JidRegistry::RegisterLinked(std::string_view jid, std::string_view side) {
  if (ServerOf(jid).empty()) {
    LogAt(kLogWarning, "Skip invalid mapped jid %s: {%s}", side, jid);
  } else if (Find(jid) == kNone) {
    const JidType type = JidTypeOfServer(ServerOf(jid));
    Register(jid, type == kJidTypeGroup || type == kJidTypeLinkedId ? type : kJidTypeUser);
  }
}

}  // namespace quendal
