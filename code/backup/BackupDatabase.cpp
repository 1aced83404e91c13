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

int FindPairedWal(std::string_view folder, DeviceFile database, std::string& wal) {
  wal.clear();
  const std::string manifest_path = BackupManifest(folder);
  if (manifest_path.empty()) {
    wal = FindBackupWal(folder, database);
    return kOk;
  }
  SQLite3Wrapper manifest;
  RETURN_IF_ERROR(manifest.OpenSource(manifest_path, "manifest"));
  // A manifest without its table lists nothing; the job tells of it where it needs the list.
  PreparedQuery listed_log(manifest,
                           "SELECT fileID FROM Files WHERE domain = ? AND relativePath = ?",
                           PreparedQuery::kOptional);
  return listed_log.FirstRow({database.domain, Concat(database.relative_path, kWalSuffix)},
                             [&](const ResultRow& row) {
                               const std::string_view file_id = UsableFileId(row.at(0));
                               if (!file_id.empty()) wal = GetBackupFilePath(folder, file_id);
                             });
}

int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                       DeviceFile database, std::string_view role) {
  std::string wal;
  RETURN_IF_ERROR(FindPairedWal(folder, database, wal));
  return db.OpenSourceWithWal(path, wal, role);
}

}  // namespace quendal
