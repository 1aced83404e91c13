// The import of the iOS app's call history file. The jobs take their calls from the messages.

#include "common/FileUtil.h"
#include "whatsapp/android/CallLogPlist.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal {
namespace {

std::string FindCallHistory(std::string_view backup_folder, bool is_business) {
  if (is_business)
    return GetBackupFilePath(backup_folder, ios_whatsapp_business_calls_log_filename);
  const std::string path = GetBackupFilePath(backup_folder, ios_whatsapp_calls_log_filename);
  return !path.empty() ? path
                       : GetBackupFilePath(backup_folder, ios_whatsapp_calls_backup_log_filename);
}

int InsertCall(const ArchivedCall& call, const JidRegistry& jids, TableWriter& calls,
               TableWriter& participants) {
  const int64_t first = jids.Find(call.participants.front().jid);
  if (first == JidRegistry::kNone) return kOk;
  RETURN_IF_ERROR(calls.Insert([&](Row& row) { FillCallLogRow(call, first, row); }));
  if (call.participants.size() == 1) return kOk;

  for (const ArchivedCall::Participant& participant : call.participants) {
    const int64_t jid_row_id = jids.Find(participant.jid);
    if (jid_row_id == JidRegistry::kNone) continue;
    RETURN_IF_ERROR(participants.Insert([&](Row& row) {
      row.Set("call_log_row_id", calls.row_id());
      row.Set("jid_row_id", jid_row_id);
      row.Set("call_result", participant.outcome);
    }));
  }
  return kOk;
}

int ImportCalls(const std::string& path, const JidRegistry& jids, SQLite3Wrapper& db) {
  if (!CheckIsFileExist(path)) return kErrorNotFound;
  return db.InTransaction([&] {
    TableWriter calls(db, "call_log");
    TableWriter participants(db, "call_log_participant_v2", {.on_conflict = OnConflict::kIgnore});
    for (const ArchivedCall& call : ReadCallLogPlist(path)) {
      RETURN_IF_ERROR(InsertCall(call, jids, calls, participants));
    }
    return kOk;
  });
}

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertCallsLog() {
  int code = kOk;
  if (const std::string path = FindCallHistory(model_.in_folder_, model_.is_business_);
      !path.empty()) {
    Log(kLogInfo, "Enter %s", __func__);
    code = ImportCalls(path, jids_, db_);
  }
  Log(kLogInfo, "End %s, return %d", __func__, code);
  return code;
}

}  // namespace quendal
