/*
 * Opens one store on both sides of a merge and finds where the new keys start. OpenBackup comes
 * first, since OpenTransfer compares its path with the backup's, and ReadLastKeys needs the opened
 * transfer.
 */
#include "whatsapp/merge/ios/StorePair.h"

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "coredata/Store.h"
#include "sqlite/SqliteUtil.h"

namespace quendal::WhatsappStandardIOS {

int StorePair::OpenBackup(const std::string& path, std::string_view folder, DeviceFile store,
                          LocatedText success_line) {
  RETURN_IF_ERROR(OpenBackupDatabase(backup, path, folder, store));
  Log(kLogInfo, success_line, path);
  // One read transaction for the whole merge, where each statement would begin and end its own.
  return backup.Execute({"BEGIN"});
}

int StorePair::OpenTransfer(const std::string& path) {
  // Refused before the store is opened as a transfer, so that no write transaction begins on the
  // phone's own database.
  if (IsSameFile(backup.path, path)) {
    return Fail(kErrorArgument, "File(%s) is the phone's own database.", path);
  }
  RETURN_IF_ERROR(OpenStore(transfer, path, SQLite3Wrapper::kFail));
  Log(kLogInfo, "Transfer DB Full Path:[%s]", path);
  return transaction_.Begin();
}

int StorePair::ReadLastKeys() {
  for (const auto& [entity, failure] : tables_) {
    // On an empty table max() still gives one row, holding NULL.
    const std::string sql = Concat("SELECT max(Z_PK) FROM ", entity.table);
    RETURN_IF_ERROR(
        LogIfFailed(GetTableLastNum(transfer, sql, last_keys_[entity.number]), "%s", failure));
  }
  return kOk;
}

}  // namespace quendal::WhatsappStandardIOS
