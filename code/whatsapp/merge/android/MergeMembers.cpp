// The members of groups, and their devices.

#include <unordered_set>

#include "whatsapp/android/DeviceJid.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

void FillMember(const WAGroupMember& member, Row& row) {
  row.Set("_id", member.id);
  row.Set("group_jid_row_id", member.group_jid_row_id);
  row.Set("user_jid_row_id", member.user_jid_row_id);
  row.Set("rank", member.rank);
  row.Set("pending", 0);
  row.Set("add_timestamp", member.add_timestamp);
}

}  // namespace

int MergeDataMangerToAndroid::MergeGroupMember() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(MergeGroupParticipantUser(), "Merge participant user failed!!!"));
    return LogIfFailed(MergeGroupParticipantDevice(), "Merge participant device failed!!!");
  });
}

int MergeDataMangerToAndroid::MergeGroupParticipantUser() {
  TableWriter members(transfer_, "group_participant_user");
  PreparedQuery remove(transfer_, "DELETE FROM group_participant_user WHERE _id = ?");
  PreparedQuery update(
      transfer_, "UPDATE group_participant_user SET rank = ?, add_timestamp = ? WHERE _id = ?");
  for (WAGroupMember& member : data_.group_members_) {
    if (member.change == WAGroupMember::kNew) {
      member.id = ++data_.last_member_id_;
      RETURN_IF_ERROR(members.Insert([&](Row& row) { FillMember(member, row); }));
    } else if (member.change == WAGroupMember::kQuit) {
      RETURN_IF_ERROR(remove.Execute({member.id}, kErrorQuery));
    } else if (member.change == WAGroupMember::kUpdate) {
      RETURN_IF_ERROR(update.Execute({member.rank, member.add_timestamp, member.id}, kErrorQuery));
    }
  }
  return kOk;
}

int MergeDataMangerToAndroid::MergeGroupParticipantDevice() {
  const auto fill = [&](const WAGroupMember& member, Row& row) {
    if (member.change != WAGroupMember::kNew) return;
    const int64_t device = GetDeviceStr(member.user_jid_row_id);
    if (device == kNoId) return;
    row.Set("group_participant_row_id", member.id);
    row.Set("device_jid_row_id", device);
    row.Set("sent_sender_key", 0);
    row.Set("sent_add_on_sender_key", 0);
  };
  RETURN_IF_ERROR(transfer_.InsertAll("group_participant_device", data_.group_members_, fill));
  return DeleteDevicesOfQuitMembers();
}

// In one pass, as the table has no index on the member.
int MergeDataMangerToAndroid::DeleteDevicesOfQuitMembers() {
  std::unordered_set<int64_t> quit;
  for (const WAGroupMember& member : data_.group_members_) {
    if (member.change == WAGroupMember::kQuit) quit.insert(member.id);
  }
  if (quit.empty()) return kOk;

  std::vector<int64_t> devices;
  RETURN_IF_ERROR(transfer_.ForEachRow(
      "SELECT _id, group_participant_row_id AS member FROM group_participant_device",
      [&](const ResultRow& row) {
        if (quit.contains(row["member"].Int())) devices.push_back(row["_id"].Int());
      }));
  PreparedQuery remove(transfer_, "DELETE FROM group_participant_device WHERE _id = ?");
  for (const int64_t id : devices) RETURN_IF_ERROR(remove.Execute({id}, kErrorQuery));
  return kOk;
}

int64_t MergeDataMangerToAndroid::GetDeviceStr(int64_t user_jid_row_id) const {
  const std::string jid = data_.GetJidStringFromJIdId(user_jid_row_id);
  return data_.GetNewJidFromText(_GetDeviceRawString(jid == kOwnerAsMember ? data_.own_jid_ : jid));
}

}  // namespace quendal
