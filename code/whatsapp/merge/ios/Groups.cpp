// Group infos and members. Each table is read in one pass: no side need have an index by chat.

#include <unordered_set>
#include <utility>

#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/ios/MergeControlToIOS.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"
#include "whatsapp/merge/ios/PhoneQueries.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;
using Members = std::vector<WAGroupMember>;
using MembersByChat = std::unordered_map<int64_t, Members>;
using InfosByChat = std::unordered_map<int64_t, WAGroupInfo>;

// Of a chat's rows the first counts.
int ReadGroupInfos(SQLite3Wrapper& db, std::string_view what, InfosByChat& infos) {
  return Search(db, what, kGroupInfos, [&](const ResultRow& row) {
    infos.try_emplace(row["ZCHATSESSION"].Int(),
                      WAGroupInfo{.creator_jid = row["ZCREATORJID"].Text(),
                                  .subject_owner_jid = row["ZSUBJECTOWNERJID"].Text()});
  });
}

const WAGroupInfo* FindGroupInfo(const InfosByChat& backup, const WAChat& chat) {
  for (const int64_t backup_key : chat.backup_keys) {
    if (const auto found = backup.find(backup_key); found != backup.end()) return &found->second;
  }
  return nullptr;
}

int ReadMembers(SQLite3Wrapper& db, std::string_view what, MembersByChat& members) {
  return Search(db, what, kMembers, [&](const ResultRow& row) {
    members[row["ZCHATSESSION"].Int()].push_back({.key = row["Z_PK"].Int(),
                                                  .is_admin = row["ZISADMIN"].Int(),
                                                  .is_active = row["ZISACTIVE"].Int(),
                                                  .contact_name = row["ZCONTACTNAME"].Text(),
                                                  .jid = row["ZMEMBERJID"].Text()});
  });
}

// Of several rows with one jid, the first.
Members MembersInTransfer(MembersByChat& transfer, const WAChat& chat) {
  Members distinct;
  StringSet jids;
  for (const WAGroupMember& member : transfer[chat.key]) {
    if (jids.insert(member.jid).second) distinct.push_back(member);
  }
  return distinct;
}

// Of several rows with one jid, the first that is active, if any is: whoever has such a row is in
// the group.
Members MembersInBackup(MembersByChat& backup, const WAChat& chat) {
  Members distinct;
  StringMap<size_t> positions;
  for (const int64_t backup_key : chat.backup_keys) {
    for (const WAGroupMember& member : backup[backup_key]) {
      const auto [entry, is_first] = positions.try_emplace(member.jid, distinct.size());
      if (is_first) distinct.push_back(member);
      WAGroupMember& kept = distinct[entry->second];
      if (kept.is_active == 0 && member.is_active != 0) kept = member;
    }
  }
  return distinct;
}

}  // namespace

int ParseMergeData::GetGroupInfo() {
  InfosByChat transfer, backup;
  RETURN_IF_ERROR(ReadGroupInfos(store_.backup, "Backup GroupInfo", backup));
  RETURN_IF_ERROR(ReadGroupInfos(store_.transfer, "Transfer GroupInfo", transfer));
  for (auto& [jid, chat] : data_.chats_) {
    const bool lacks_info = chat.is_new || (chat.is_group && !transfer.contains(chat.key));
    const WAGroupInfo* found = lacks_info ? FindGroupInfo(backup, chat) : nullptr;
    if (found == nullptr) continue;

    WAGroupInfo info = *found;
    info.key = chat.group_info = store_.NextKey(kEntityGroupInfo);
    info.chat = chat.key;
    data_.InsertWAGroupInfo(std::move(info));
    if (chat.is_new) continue;
    RETURN_IF_ERROR(
        store_.transfer.Execute("UPDATE ZWACHATSESSION SET ZGROUPINFO = ? WHERE Z_PK = ?",
                                {chat.group_info, chat.key}, kErrorQuery));
  }
  return kOk;
}

int ParseMergeData::GetGroupMember() {
  MembersByChat backup;
  RETURN_IF_ERROR(LogIfFailed(SearchBackupDbOfGroupMember(backup), "Search Backup Member Failed."));
  return LogIfFailed(SearchCommonGroupMember(backup), "Search Backup Member Failed.");
}

// Also takes the members of the groups that only the phone has.
int ParseMergeData::SearchBackupDbOfGroupMember(MembersByChat& members) {
  RETURN_IF_ERROR(ReadMembers(store_.backup, "Backup Member", members));
  for (const auto& [jid, chat] : data_.chats_) {
    if (!chat.is_group) {
      data_.left_out_.Add("members of chats that are no group",
                          std::ssize(MembersInBackup(members, chat)));
    } else if (chat.is_new) {
      AddMembers(chat, /*in_transfer=*/{}, MembersInBackup(members, chat));
    }
  }
  return kOk;
}

int ParseMergeData::SearchCommonGroupMember(MembersByChat& backup) {
  MembersByChat transfer;
  RETURN_IF_ERROR(LogIfFailed(ReadMembers(store_.transfer, "Transfer Member", transfer),
                              "Search Transfer Common Member failed."));
  for (const auto& [jid, chat] : data_.chats_) {
    if (!chat.is_group || chat.is_new || chat.backup_keys.empty()) continue;
    const Members in_transfer = MembersInTransfer(transfer, chat);
    Members in_backup = MembersInBackup(backup, chat);
    RETURN_IF_ERROR(LogIfFailed(UpdateGroupMemberActive(in_transfer, in_backup),
                                "Delete Leave Member failed."));
    AddMembers(chat, in_transfer, std::move(in_backup));
  }
  return kOk;
}

// The phone decides who is in a group: whoever it does not know has left.
int ParseMergeData::UpdateGroupMemberActive(const Members& in_transfer, const Members& in_backup) {
  std::unordered_map<std::string_view, int64_t> activity;
  for (const WAGroupMember& member : in_backup) activity[member.jid] = member.is_active;

  PreparedQuery update(store_.transfer, "UPDATE ZWAGROUPMEMBER SET ZISACTIVE = ? WHERE Z_PK = ?");
  for (const WAGroupMember& member : in_transfer) {
    const int64_t is_active = activity[member.jid];
    if (is_active == member.is_active) continue;
    RETURN_IF_ERROR(update.Execute({is_active, member.key}, kErrorQuery));
  }
  return kOk;
}

void ParseMergeData::AddMembers(const WAChat& group, const Members& in_transfer,
                                Members in_backup) {
  std::unordered_set<std::string_view> held;
  for (const WAGroupMember& member : in_transfer) held.insert(member.jid);

  for (WAGroupMember& member : in_backup) {
    if (held.contains(member.jid)) continue;
    member.key = store_.NextKey(kEntityGroupMember);
    member.chat = group.key;
    if (member.contact_name.empty()) {
      member.contact_name = member.jid.substr(0, member.jid.find('@'));
    }
    data_.InsertWAGroupMember(std::move(member));
  }
}

int MergeDataManger::MergeGroupInfo() {
  const auto fill = [](const WAGroupInfo& info, Row& row) {
    SetObjectColumns(row, kEntityGroupInfo, info.key);
    row.Set("ZCHATSESSION", info.chat);
    row.Set("ZCREATORJID", info.creator_jid);
    row.Set("ZSUBJECTOWNERJID", info.subject_owner_jid);
  };
  return data_.chat_store_.Append(kEntityGroupInfo, data_.group_infos_, fill);
}

int MergeDataManger::MergeGroupMember() {
  const auto fill = [](const WAGroupMember& member, Row& row) {
    SetObjectColumns(row, kEntityGroupMember, member.key);
    row.Set("ZCONTACTABID", 0);
    row.Set("ZISACTIVE", member.is_active != 0);
    row.Set("ZISADMIN", member.is_admin);
    row.Set("ZCHATSESSION", member.chat);
    row.Set("ZCONTACTNAME", member.contact_name);
    row.Set("ZMEMBERJID", member.jid);
  };
  return data_.chat_store_.Append(kEntityGroupMember, data_.group_members_, fill);
}

int MergeControlToIOS::SearchGroupMemberAfterMerge(MemberIndex& members) {
  const auto add = [&](const ResultRow& row) {
    members[row["ZCHATSESSION"].Int()].try_emplace(row["ZMEMBERJID"].Text(), row["Z_PK"].Int());
  };
  const int code = chat_store_.transfer.ForEachRow(kMembers, add);
  return LogIfFailed(code,
                     "Sqlite error message:{%s} !!! Search Group Member After Merge Failed!!!",
                     chat_store_.transfer.ErrorMessage());
}

}  // namespace quendal
