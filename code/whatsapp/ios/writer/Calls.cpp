// The call-history database.

#include <ranges>
#include <vector>

#include "common/FileUtil.h"
#include "common/TimeUtil.h"
#include "coredata/Store.h"
#include "job/StepRunner.h"
#include "whatsapp/ios/CallStoreSchema.h"
#include "whatsapp/ios/writer/NewRows.h"
#include "whatsapp/ios/writer/StoreMetadata.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal {
namespace {

// ZOUTCOME.
enum Outcome {
  kOutcomeConnected = 0,
  kOutcomeMissed = 1,
  kOutcomeFailed = 2,
  kOutcomeDeclined = 4
};

constexpr int kMissedReason = 1;

Outcome _GetIosCallResult(CallStatus status) {
  switch (status) {
    case kCallConnected:
      return kOutcomeConnected;
    case kCallDeclined:
      return kOutcomeDeclined;
    case kCallMissed:
      return kOutcomeMissed;
    default:
      return kOutcomeFailed;
  }
}

class CallStoreWriter {
 public:
  explicit CallStoreWriter(MiddleData::DataManager& model)
      : model_(model), db_(model.call_db_), keys_(model.call_primary_keys_) {}

  int _GenerateIOSCallLogsDataBase() {
    const LogScope log_scope;
    // The driver gives it its name once the whole result is written.
    const std::string file =
        UnfinishedPath(JoinPath(model_.out_folder_, model_.edition().call_history_db));
    keys_ = InitialPrimaryKeys(kCallStoreEntities);
    RETURN_IF_ERROR(LogIfFailed(OpenStore(db_, file), "Call Log Database {%s} open failed", file));
    return LogIfFailed(db_.ExecuteAll(CallStoreSchema()), "Failed Create Call Log iOS Database");
  }

  int _ConvertAggregateCallEvent() {
    const auto fill = [&](const auto& call, Row& row) {
      if (!first_calls_.empty() && first_calls_.back()->is_need_to_aggregate(*call)) {
        call->aggregate_id = first_calls_.back()->aggregate_id;
        return;
      }
      first_calls_.push_back(call.get());
      call->aggregate_id = StartNextObject(row, keys_, kEntityAggregateCall);
      row.Set("ZINCOMING", !call->from_me);
      row.Set("ZMISSED", call->call_result != kCallConnected);
      row.Set("ZMISSEDREASON", kMissedReason);
      row.Set("ZVIDEO", call->video_call == 1);
      row.Set("ZFIRSTDATE", IosSecondsFromUnix(call->timestamp));
    };
    return db_.InsertAll(kEntityAggregateCall.table, std::views::values(model_.calls_), fill);
  }

  int _ConvertCallEvent() {
    const auto fill = [&](const auto& call, Row& row) {
      StartNextObject(row, keys_, kEntityCall);
      row.Set("ZBYTESRECEIVED", 0);
      row.Set("ZBYTESSENT", 0);
      row.Set("ZISLIGHTWEIGHT", 0);
      row.Set("Z1CALLEVENTS", call->aggregate_id);
      row.Set("Z_FOK_1CALLEVENTS", 0);
      row.Set("ZDATE", IosSecondsFromUnix(call->timestamp));
      row.Set("ZDURATION", call->duration);
      row.Set("ZCALLIDSTRING", call->call_id);
      row.Set("ZGROUPCALLCREATORUSERJIDSTRING",
              call->is_group_call ? call->caller_jid : call->chat_jid);
      if (call->is_group_call) row.Set("ZGROUPJIDSTRING", call->chat_jid);
      row.Set("ZOUTCOME", _GetIosCallResult(call->call_result));
    };
    return db_.InsertAll(kEntityCall.table, std::views::values(model_.calls_), fill);
  }

  int _ConverCallEventParticipant() {
    const auto fill = [&](const WhatsappCall* call, Row& row) {
      if (call->is_group_call) return;
      StartNextObject(row, keys_, kEntityCallParticipant);
      row.Set("ZOUTCOME", _GetIosCallResult(call->call_result));
      row.Set("Z1PARTICIPANTS", call->aggregate_id);
      row.Set("ZJIDSTRING", call->chat_jid);
    };
    return db_.InsertAll(kEntityCallParticipant.table, first_calls_, fill);
  }

  int _ConvertCallLogMetadata() {
    return WriteStoreMetadata(db_, kCallStoreUuid, CallStoreMetadata());
  }

  int _ConvertCallLogPrimaryKey() {
    RETURN_IF_ERROR(WritePrimaryKeys(db_, keys_));
    RETURN_IF_ERROR(LogIfFailed(db_.Checkpoint(), "CallLog wal_checkpoint failed."));
    RETURN_IF_ERROR(LogIfFailed(db_.Execute("PRAGMA journal_mode=DELETE;"),
                                "CallLog switch journal_mode=DELETE failed."));
    db_.CloseDB();
    return kOk;
  }

 private:
  const MiddleData::DataManager& model_;
  SQLite3Wrapper& db_;
  PrimaryKeys& keys_;
  std::vector<const WhatsappCall*> first_calls_;  // Of each aggregate event.
};

constexpr Step<CallStoreWriter> kSteps[] = {
    {&CallStoreWriter::_GenerateIOSCallLogsDataBase, "generate call log database failed."},
    {&CallStoreWriter::_ConvertAggregateCallEvent, "convert aggregate call event failed"},
    {&CallStoreWriter::_ConvertCallEvent, "convert call event failed."},
    {&CallStoreWriter::_ConverCallEventParticipant, "convert call event participant failed."},
    {&CallStoreWriter::_ConvertCallLogMetadata, "convert call log metadata failed."},
    {&CallStoreWriter::_ConvertCallLogPrimaryKey, "convert call log primary key failed."},
};

}  // namespace

int WhatsappIosConvertAlgorithm::ConvertCallLogInfo() {
  if (data_manager_.calls_.empty()) return kOk;
  CallStoreWriter writer(data_manager_);
  const RestoreProgressManager no_reports;
  return StepRunner(no_reports).RunAll(writer, kSteps);
}

}  // namespace quendal
