/*
 * Writes what the chat store knows of groups: their info, their present members, and who was added
 * or removed. Each of the three steps passes over a group for which _ChatOfGroup gives null. The
 * member rows go through members_, which _SetGroupMember searches and extends while message rows
 * are filled. ConvertGroupMember therefore has to run before the messages: otherwise a present
 * participant named by a message would first be entered as inactive and then get a second row.
 */
#include <ranges>

#include "common/TimeUtil.h"
#include "job/ProgressControl.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {
namespace {

constexpr int kChangeAdded = 4;
constexpr int kChangeRemoved = 5;

// Rejects a list such as "a@x;b@x" as well as text without "@", so that neither becomes a member
// row.
bool IsSingleJid(std::string_view text) { return Contains(text, "@") && !Contains(text, ";"); }

// Change type 0 is written as 4 and every other as 5. front() needs at least one jid, which the
// caller checks beforehand.
void SetChangeColumns(const WhatsappGroup& group, const GroupMemberInfo& change, Row& row) {
  row.Set("ZCHANGETYPE", change.change_type == 0 ? kChangeAdded : kChangeRemoved);
  row.Set("ZCHANGEDATE", change.change_date - kIosEpochOffset);
  row.Set("ZGROUPJID", group.jid);
  row.Set("ZMEMBERJIDS", change.member_jids.front());
}

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertGroup() {
  RETURN_IF_ERROR(CheckStop());
  return LogIfFailed(ConvertGroupInfo(), "Convert Group Info failed.");
}

int WhatsappIosConvertAlgorithm::ConvertGroupInfo() {
  PrimaryKeys& keys = data_manager_.ios_primary_keys_;
  // The rows below take their key from group_id and not from StartNextObject, so the entity's
  // highest key is raised here by the number of groups, skipped ones included.
  RaisePrimaryKey(keys, kEntityGroupInfo.name, std::ssize(data_manager_.groups_));
  const auto fill = [&](const auto& group, Row& row) {
    const WhatsappChat* chat = _ChatOfGroup(*group);
    if (chat == nullptr) return;
    SetCountedObject(row, kEntityGroupInfo, group->group_id, keys);
    row.Set("ZSTATE", 0);
    row.Set("ZCHATSESSION", chat->chat_id);
    row.Set("ZCREATORJID", group->creator_jid);
    row.Set("ZSUBJECTOWNERJID", group->creator_jid);
  };
  return data_manager_.dst_db_.InsertAll(kEntityGroupInfo.table,
                                         std::views::values(data_manager_.groups_), fill);
}

int WhatsappIosConvertAlgorithm::ConvertGroupMember() {
  // The flag is set only after the transaction has succeeded, so a failed run is not taken for a
  // finished one.
  if (group_member_converted_) return kOk;
  RETURN_IF_ERROR(data_manager_.dst_db_.InTransaction([&] {
    for (const auto& group : std::views::values(data_manager_.groups_)) {
      const WhatsappChat* chat = _ChatOfGroup(*group);
      if (chat == nullptr) continue;
      for (const auto& [jid, role] : group->members) {
        const auto user = data_manager_.GetUserInfo(jid, /*log_missing=*/false);
        // A jid without user info gets no row now, but _SetGroupMember can still add it as
        // inactive when a message names it.
        if (!user) continue;
        RETURN_IF_ERROR(LogIfFailed(members_.Add(chat->chat_id, jid, user->user_part, role),
                                    "Batch insert group member failed."));
      }
    }
    return kOk;
  }));
  group_member_converted_ = true;
  return kOk;
}

int WhatsappIosConvertAlgorithm::ConvertGroupHistoryMember() {
  SQLite3Wrapper& db = data_manager_.dst_db_;
  return db.InTransaction([&] {
    for (const auto& group : std::views::values(data_manager_.groups_)) {
      if (_ChatOfGroup(*group) == nullptr) continue;
      const auto fill = [&](const GroupMemberInfo& change, Row& row) {
        // Returns before StartNextObject, so that a change without members uses up no key.
        if (change.member_jids.empty()) return;
        StartNextObject(row, data_manager_.ios_primary_keys_, kEntityGroupMembersChange);
        SetChangeColumns(*group, change, row);
      };
      RETURN_IF_ERROR(db.InsertAll(kEntityGroupMembersChange.table, group->member_infos, fill));
    }
    return kOk;
  });
}

// Null when the chat gets no row.
const WhatsappChat* WhatsappIosConvertAlgorithm::_ChatOfGroup(const WhatsappGroup& group) const {
  const auto chat = data_manager_.GetChatInfo(group.jid, /*log_missing=*/true);
  return chat && chat->valid && chat->chat_id != 0 ? chat.get() : nullptr;
}

// Someone who has left a group is no longer among its participants, but what they wrote and did
// must still be theirs: they get the row of an inactive member when first named.
int WhatsappIosConvertAlgorithm::_SetGroupMember(const WhatsappChat& chat, std::string_view jid,
                                                 Row& row) {
  // A known member is reused; a new one is added once and then looked up for its key. Outside
  // groups, or for a jid that is empty or a list, nothing is added and ZGROUPMEMBER stays unset,
  // which _UpdateMsgOfSystemType tests for.
  std::optional<int64_t> key = members_.Find(chat.chat_id, jid);
  if (!key && chat.is_group && IsSingleJid(jid)) {
    RETURN_IF_ERROR(members_.Add(chat.chat_id, jid, ContactNameOf(jid), kRoleInactive));
    key = members_.Find(chat.chat_id, jid);
  }
  if (key) row.Set("ZGROUPMEMBER", *key);
  return kOk;
}

}  // namespace quendal
