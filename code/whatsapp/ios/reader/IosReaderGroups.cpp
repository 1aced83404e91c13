// The iOS reader: groups, their members and the changes among them.

#include "job/ProgressControl.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"

namespace quendal {
namespace {

// Backwards, so that a group's first row is the one that stays.
constexpr std::string_view kCreatorQuery =
    "SELECT ZCHATSESSION, ZCREATORJID FROM ZWAGROUPINFO ORDER BY Z_PK DESC";

constexpr std::string_view kMemberQuery =
    "SELECT Z_PK, ZCHATSESSION, ZISADMIN, ZMEMBERJID, ZISACTIVE FROM ZWAGROUPMEMBER "
    "WHERE ZMEMBERJID IS NOT NULL AND ZMEMBERJID != 'lid_me' ORDER BY Z_PK";

constexpr std::string_view kChangeQuery =
    "SELECT ZGROUPJID, ZCHANGEDATE, ZCHANGETYPE, ZMEMBERJIDS, ZPHASHBEFORECHANGE "
    "FROM ZWAGROUPMEMBERSCHANGE ORDER BY ZCHANGEDATE, Z_PK";

constexpr double kSecondsPerBatch = 1.0;

MemberRole RoleOf(const ResultRow& member, const WhatsappGroup& group) {
  if (member["ZISACTIVE"].Int() == 0) return kRoleInactive;
  if (member["ZMEMBERJID"].TextView() == group.creator_jid) return kRoleSuperAdmin;
  return static_cast<MemberRole>(member["ZISADMIN"].Int());
}

bool BelongsToBatch(const GroupMemberInfo& change, const GroupMemberInfo& batch) {
  return batch.change_date >= 0 && change.change_date - batch.change_date <= kSecondsPerBatch &&
         change.change_type == batch.change_type;
}

// iOS writes a row for each member that one change concerns. Their batch keeps the date of the
// first and the hash of the last.
void _BuildGroupChangeArray(GroupMemberInfo change, std::vector<GroupMemberInfo>& batches) {
  if (batches.empty() || !BelongsToBatch(change, batches.back())) {
    batches.push_back(std::move(change));
    return;
  }
  GroupMemberInfo& batch = batches.back();
  for (std::string& jids : change.member_jids) batch.member_jids.push_back(std::move(jids));
  batch.phash_before_change = std::move(change.phash_before_change);
}

}  // namespace

int WhatsappIosParserAlgorithm::GetGroup() {
  GroupsBySession groups;
  for (const auto& [session, jid] : chat_jids_) {
    const WhatsappChat& chat = *data_manager_.chats_.at(jid);
    if (chat.is_group || chat.is_broadcast) groups[session] = {.group_id = session, .jid = jid};
  }
  RETURN_IF_ERROR(Tolerate(_GetCreatorOfGroup(groups)));
  RETURN_IF_ERROR(ReadMembers(groups));
  for (auto& [session, group] : groups) AddGroup(std::move(group));
  return Tolerate(_GetGroupMemberChangeInfo());
}

int WhatsappIosParserAlgorithm::_GetCreatorOfGroup(GroupsBySession& groups) {
  return data_manager_.src_db_.ForEachRow(kCreatorQuery, [&](const ResultRow& row) {
    const auto group = groups.find(row["ZCHATSESSION"].Int());
    if (group != groups.end()) group->second.creator_jid = row["ZCREATORJID"].AsText();
  });
}

int WhatsappIosParserAlgorithm::ReadMembers(GroupsBySession& groups) {
  return data_manager_.src_db_.ForEachRow(kMemberQuery, [&](const ResultRow& row) {
    const auto entry = groups.find(row["ZCHATSESSION"].Int());
    if (entry == groups.end()) return;
    WhatsappGroup& group = entry->second;
    member_jids_.emplace(row["Z_PK"].Int(), row["ZMEMBERJID"].Text());
    group.members.emplace(row["ZMEMBERJID"].Text(), RoleOf(row, group));
  });
}

void WhatsappIosParserAlgorithm::AddGroup(WhatsappGroup group) {
  // As everywhere, any mark hides: the writer leaves out such a chat whatever its value.
  const bool is_hidden = data_manager_.chats_.at(group.jid)->hidden != 0;
  for (auto& [jid, role] : group.members) {
    if (is_hidden) {
      role = kRoleInHiddenChat;
    } else {
      _GetAndroidJid(jid);
    }
  }
  data_manager_.InsertGroupList(std::move(group));
}

int WhatsappIosParserAlgorithm::_GetGroupMemberChangeInfo() {
  return data_manager_.src_db_.ForEachRow(kChangeQuery, [&](const ResultRow& row) {
    RETURN_IF_ERROR(CheckStop());
    const auto group =
        data_manager_.GetGroupInfo(row["ZGROUPJID"].TextView(), /*log_missing=*/false);
    if (group == nullptr) return kOk;
    _BuildGroupChangeArray({.phash_before_change = row["ZPHASHBEFORECHANGE"].AsText(),
                            .member_jids = {row["ZMEMBERJIDS"].AsText()},
                            .change_type = static_cast<int32_t>(row["ZCHANGETYPE"].AsInt()),
                            .change_date = row["ZCHANGEDATE"].AsReal()},
                           group->member_infos);
    return kOk;
  });
}

}  // namespace quendal
