// The tables `jid` and `jid_map`.

#include <ranges>

#include "sqlite/SqliteUtil.h"
#include "whatsapp/android/DeviceJid.h"
#include "whatsapp/android/MsgstoreSchema.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/StepLog.h"

namespace quendal {

using namespace WhatsappStandardAndroid;

int MergeDataMangerToAndroid::MergJid() {
  return Logged([&] { return AppendNewJids(); });
}

int MergeDataMangerToAndroid::AppendNewJids() {
  const auto fill = [](WAMemberInfo& jid, Row& row) {
    if (!std::exchange(jid.is_new, false)) return;
    row.Set("_id", jid.new_id);
    row.Set("type", jid.type);
    row.Set("raw_string", jid.raw_string);
    // The phone's own two values could collide in `jid_key_new_index`.
    row.Set("agent", 0);
    row.Set("device", 0);
    DealMemberNumber(jid.raw_string, row);
  };
  return transfer_.InsertAll("jid", std::views::values(data_.jids_), fill,
                             {.empty_text_as_null = false});
}

void MergeDataMangerToAndroid::DealMemberNumber(std::string_view jid, Row& row) {
  const size_t at = jid.find('@');
  std::string_view user = jid == kOwnerAsMember ? "" : jid.substr(0, at);
  if (IsPrimaryDeviceJid(jid)) {
    user.remove_suffix(std::min(user.size(), kPrimaryDeviceSuffix.size()));
  }
  row.Set("user", user);
  row.Set("server", at != jid.npos ? jid.substr(at + 1) : jid);
}

int MergeDataMangerToAndroid::MergeJidMap() {
  LogAt(kLogInfo, "Enter");
  if (data_.jid_map_.state == JidMap::kAbsent) {
    LogAt(kLogInfo, "jid_map table not found in backup database, skipping");
    return kOk;
  }
  RETURN_IF_ERROR(
      LogIfFailed(transfer_.Execute(msgstore::kJidMapTable), "Create jid_map table failed"));
  RETURN_IF_ERROR(
      LogIfFailed(transfer_.Execute(msgstore::kJidMapIndex), "Create jid_map index failed"));
  if (data_.jid_map_.state == JidMap::kUnreadable) {
    return Fail(kErrorPrepare, "Prepare jid_map query failed");
  }
  LogAt(kLogInfo, "Read %d entries from backup jid_map", data_.jid_map_.pairs.size());
  return AppendJidPairs();
}

int MergeDataMangerToAndroid::AppendJidPairs() {
  int64_t sort_id = 0;
  RETURN_IF_ERROR(GetTableLastNum(transfer_, "SELECT MAX(sort_id) FROM jid_map", sort_id));

  size_t skipped = 0;
  const auto fill = [&](const JidMap::Pair& pair, Row& row) {
    const int64_t lid_row_id = data_.GetNewJidFromText(pair.linked_id);
    const int64_t jid_row_id = data_.GetNewJidFromText(pair.jid);
    if (lid_row_id == kNoId || jid_row_id == kNoId) {
      ++skipped;
      return LogAt(kLogWarning, "skip, lid=[%s](id=%d) jid=[%s](id=%d)", pair.linked_id, lid_row_id,
                   pair.jid, jid_row_id);
    }
    row.Set("lid_row_id", lid_row_id);
    row.Set("jid_row_id", jid_row_id);
    row.Set("sort_id", ++sort_id);
  };
  const std::vector<JidMap::Pair>& pairs = data_.jid_map_.pairs;
  RETURN_IF_ERROR(
      LogIfFailed(transfer_.InsertAll("jid_map", pairs, fill, {.on_conflict = OnConflict::kIgnore}),
                  "Insert jid_map failed!"));
  LogAt(kLogInfo, "End, merged=%d, skipped=%d, total_backup=%d", pairs.size() - skipped, skipped,
        pairs.size());
  return kOk;
}

}  // namespace quendal
