// The import of the iOS app's call history file. The jobs take their calls from the messages.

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

}  // namespace

int WhatsappAnConvertAlgorithm::ConvertCallsLog() {
  int code = kOk;
  if (const std::string path = FindCallHistory(model_.in_folder_, model_.is_business_);
      !path.empty()) {
    Log(kLogInfo, "Enter %s", __func__);
    code = ImportCallLogPlist(
        path, [&](const std::string& jid) { return jids_.Find(jid); }, db_);
  }
  Log(kLogInfo, "End %s, return %d", __func__, code);
  return code;
}

}  // namespace quendal
