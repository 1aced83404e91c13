// Who is in a group. Where the phone has the group, the phone is right.

#include <unordered_set>

#include "whatsapp/merge/Search.h"
#include "whatsapp/merge/android/ParseMergeDataToAndroid.h"
#include "whatsapp/merge/android/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

// The table may have no index, so it is read whole.
constexpr char kMemberQuery[] =
    "SELECT rowid AS id, group_jid_row_id, user_jid_row_id, rank, add_timestamp "
    "FROM group_participant_user ORDER BY rowid";

// With the ids that the row has in its own database.
WAGroupMember MemberOf(const ResultRow& row) {
  return {.id = row["id"].Int(),
          .rank = row["rank"].Int(),
          .add_timestamp = row["add_timestamp"].Int(),
          .group_jid_row_id = row["group_jid_row_id"].Int(),
          .user_jid_row_id = row["user_jid_row_id"].Int()};
}

// A member of the transfer, brought in line with the same member on the phone, if there is one.
WAGroupMember Reconciled(WAGroupMember member, const WAGroupMember* on_phone) {
  if (on_phone == nullptr) {
    // The phone's list decides, so someone whom only the transfer lists has left the group.
    member.change = WAGroupMember::kQuit;
  } else if (member.rank != on_phone->rank || member.add_timestamp != on_phone->add_timestamp) {
    // The row keeps its own id and takes the phone's values: rank 0 here and 2 on the phone gives
    // an update to rank 2. When both values agree, the change stays as it was read.
    member.change = WAGroupMember::kUpdate;
    member.rank = on_phone->rank;
    member.add_timestamp = on_phone->add_timestamp;
  }
  return member;
}

}  // namespace

int ParseMergeDataToAndroid::GetGroupMember() {
  return Logged([&] {
    MembersByGroup transfer;
    MembersByGroup backup;
    bool has_table = false;
    // The phone's table comes first because a missing one must end the step without changes. An
    // empty list in its place would mark the transfer's members as having quit.
    RETURN_IF_ERROR(SearchBackupGroupMember(backup, has_table));
    if (!has_table) return kOk;
    RETURN_IF_ERROR(
        LogIfFailed(SearchTransferGroupMember(transfer), "Search Transfer Group Member failed."));
    for (const auto& [jid, chat] : data_.chats_) {
      if (chat.is_group) SearchGroupMemberByUserTable(chat, transfer, backup);
    }
    return kOk;
  });
}

int ParseMergeDataToAndroid::SearchTransferGroupMember(MembersByGroup& members) {
  const auto add = [&](const ResultRow& row) {
    const WAGroupMember member = MemberOf(row);
    // A row whose user is not among the known jids is passed over, so it is never compared or
    // marked as quit.
    if (data_.FindUserInfoFromNewId(member.user_jid_row_id) == nullptr) return;
    members[member.group_jid_row_id].push_back(member);
  };
  return Search(data_.transfer_db_, "Transfer Group Member", kMemberQuery, add);
}

int ParseMergeDataToAndroid::SearchBackupGroupMember(MembersByGroup& members, bool& has_table) {
  PreparedQuery query(data_.backup_db_, kMemberQuery, PreparedQuery::kOptional);
  RETURN_IF_ERROR(query.ForEachRow({}, [&](const ResultRow& row) {
    const WAGroupMember member = MemberOf(row);
    members[member.group_jid_row_id].push_back(member);
  }));
  // A table that cannot be prepared is reported through the flag and not as an error, while a
  // failure in reading rows has already returned above.
  has_table = PrepareSearch(data_.backup_db_, query, "Backup Group Member") == kOk;
  return kOk;
}

void ParseMergeDataToAndroid::SearchGroupMemberByUserTable(const WAChat& group,
                                                           MembersByGroup& transfer,
                                                           MembersByGroup& backup) {
  const WAMemberInfo* jid = data_.FindUserInfo(group.jid);
  // Only a group that both sides know is compared. One that only the transfer has would find no
  // members on the phone, and all of its own would be marked as quit.
  if (group.old_ids.empty() || jid == nullptr || jid->old_id == kNoId) return;

  // The two maps go by different ids: a group with old id 12 and new id 40 is found under 12 here
  // and under 40 in the transfer's map.
  Members& on_phone = backup[jid->old_id];
  std::unordered_map<int64_t, const WAGroupMember*> on_phone_by_user;
  for (WAGroupMember& member : on_phone) {
    member.change = WAGroupMember::kNew;
    member.id = kNoId;
    member.group_jid_row_id = jid->new_id;
    // The user's id must be the transfer's before the lookup below, since the two databases number
    // their jids independently.
    member.user_jid_row_id = data_.CarryJid(member.user_jid_row_id);
    // The pointers stay valid because the vector no longer grows. If two of the phone's rows come
    // to the same user, the first one counts.
    on_phone_by_user.try_emplace(member.user_jid_row_id, &member);
  }

  std::unordered_set<int64_t> listed;
  for (const WAGroupMember& member : transfer[jid->new_id]) {
    listed.insert(member.user_jid_row_id);
    // For a user whom the phone does not list, the lookup yields a null pointer, which becomes a
    // quit.
    data_.InsertWAGroupMember(Reconciled(member, on_phone_by_user[member.user_jid_row_id]));
  }
  for (const WAGroupMember& member : on_phone) {
    // The insert succeeds only for a user not seen yet: with 5 and 6 in the transfer and 6, 7 and
    // 7 on the phone, 7 is added once.
    if (listed.insert(member.user_jid_row_id).second) data_.InsertWAGroupMember(member);
  }
}

}  // namespace quendal
