#include "backup/BackupDatabase.h"

#include "common/RestoreCommon.h"
#include "common/StringUtil.h"

namespace quendal {

std::string FindBackupWal(std::string_view folder, DeviceFile database) {
  return GetBackupFilePath(
      folder, BackupFileId(database.domain, Concat(database.relative_path, kWalSuffix)));
}

int FindBackupWal(SQLite3Wrapper& manifest, std::string_view database_id, std::string_view folder,
                  IosBackupFolderType type, std::string& wal) {
  return manifest.FirstRow(
      "SELECT log.fileID FROM Files AS db JOIN Files AS log ON log.domain = db.domain "
      "AND log.relativePath = db.relativePath || ? WHERE db.fileID = ?",
      {kWalSuffix, database_id}, [&](const ResultRow& row) {
        const std::string_view file_id = UsableFileId(row.at(0));
        if (!file_id.empty()) wal = GetBackupFilePath(folder, file_id, type);
      });
}

int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                       DeviceFile database, std::string_view role) {
  return db.OpenSourceWithWal(path, FindBackupWal(folder, database), role);
}

}  // namespace quendal
