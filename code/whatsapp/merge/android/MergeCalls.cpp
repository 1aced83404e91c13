// The list of calls, their participants, and the links from the copied call messages.

#include <map>
#include <tuple>

#include "common/TimeUtil.h"
#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/PhoneQueries.h"
#include "whatsapp/merge/android/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

constexpr char kTransferCallQuery[] =
    "SELECT _id, call_id, from_me, timestamp FROM call_log ORDER BY _id";

// A call is dropped when one of these names a jid that the backup does not have.
constexpr Column kPartyColumns[] = {"jid_row_id", "call_creator_device_jid_row_id"};

// Equal for the same call in both databases: its id, its direction and its whole second.
using CallIdentity = std::tuple<std::string, int64_t, int64_t>;

CallIdentity IdentityOf(const ResultRow& call) {
  return {call["call_id"].Text(), call["from_me"].Int(),
          call["timestamp"].Int() / kMillisecondsPerSecond};
}

}  // namespace

int MergeDataMangerToAndroid::MergeCall() {
  return Logged([&] {
    RETURN_IF_ERROR(LogIfFailed(MergeCallLog(), "Merge call log failed!!!"));
    RETURN_IF_ERROR(LogIfFailed(MergeCallMsg(), "Merge call msg failed!!!"));
    RETURN_IF_ERROR(LogIfFailed(MergeCallLogParticipant(), "Merge call pariticipant failed!!!"));
    data_.call_logs_.clear();
    return AppendNewJids();
  });
}

int MergeDataMangerToAndroid::MergeCallLog() {
  std::map<CallIdentity, int64_t> held;
  RETURN_IF_ERROR(transfer_.ForEachRow(kTransferCallQuery, [&](const ResultRow& call) {
    held.try_emplace(IdentityOf(call), call["_id"].Int());
  }));

  TableWriter calls(transfer_, "call_log");
  return backup_.ForEachRow(kBackupCallQuery, [&](const ResultRow& call) {
    const auto twin = held.find(IdentityOf(call));
    if (twin == held.end()) return AppendCall(call, calls);
    data_.call_logs_[call["_id"].Int()].new_id = twin->second;
    return kOk;
  });
}

int MergeDataMangerToAndroid::AppendCall(const ResultRow& source, TableWriter& calls) {
  RETURN_IF_ERROR(calls.Insert([&](Row& row) {
    row.SetAll(source);
    row.Set("_id", ++data_.last_call_id_);
    for (const Column party : kPartyColumns) {
      const int64_t old_id = source[party].Int();
      const int64_t new_id = data_.CarryJid(old_id);
      if (old_id != kNoId && new_id == kNoId) return row.Clear();
      row.Set(party, new_id);
    }
    row.Set("group_jid_row_id", data_.CarryJid(source["group_jid_row_id"].Int()));
    row.Set("call_link_row_id", 0);
  }));
  WACallLog& call = data_.call_logs_[source["_id"].Int()];
  call.new_id = calls.row_id();
  call.is_new = calls.stored();
  if (!call.is_new) data_.left_out_.Add("calls with an unknown party");
  return kOk;
}

int MergeDataMangerToAndroid::MergeCallMsg() {
  TableWriter links(transfer_, "message_call_log");
  for (const auto& entry : data_.call_logs_) {
    const WACallLog& call = entry.second;
    if (call.new_id == kNoId) continue;
    for (const int64_t message_id : call.message_ids) {
      RETURN_IF_ERROR(links.Insert([&](Row& row) {
        row.Set("message_row_id", message_id);
        row.Set("call_log_row_id", call.new_id);
      }));
    }
  }
  return kOk;
}

int MergeDataMangerToAndroid::MergeCallLogParticipant() {
  TableWriter participants(transfer_, "call_log_participant_v2",
                           {.on_conflict = OnConflict::kIgnore});
  return backup_.ForEachRow(kParticipantQuery, [&](const ResultRow& source) {
    const auto call = data_.call_logs_.find(source["call_log_row_id"].Int());
    if (call == data_.call_logs_.end() || !call->second.is_new) return kOk;
    const int64_t jid_row_id = data_.CarryJid(source["jid_row_id"].Int());
    if (jid_row_id == kNoId) return kOk;
    return participants.Insert([&](Row& row) {
      row.Set("call_log_row_id", call->second.new_id);
      row.Set("jid_row_id", jid_row_id);
      row.Set("call_result", source["call_result"].Int());
    });
  });
}

}  // namespace quendal
