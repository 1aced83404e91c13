#include "backup/BackupDatabase.h"

#include <optional>
#include <utility>

#include "common/Log.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"

namespace quendal {

std::string FindBackupWal(std::string_view folder, DeviceFile database) {
  return GetBackupFilePath(
      folder, BackupFileId(database.domain, Concat(database.relative_path, kWalSuffix)));
}

int FindListedWal(SQLite3Wrapper& manifest, DeviceFile database, std::string_view folder,
                  std::string& wal) {
  wal.clear();
  // A manifest without its table lists nothing; the job tells of it where it needs the list.
  PreparedQuery listed_log(manifest,
                           "SELECT fileID FROM Files WHERE domain = ? AND relativePath = ?",
                           PreparedQuery::kOptional);
  std::string missing;
  RETURN_IF_ERROR(listed_log.FirstRow({database.domain, Concat(database.relative_path, kWalSuffix)},
                                      [&](const ResultRow& row) {
                                        const std::string_view file_id = UsableFileId(row.at(0));
                                        if (file_id.empty()) return;
                                        wal = GetBackupFilePath(folder, file_id);
                                        if (wal.empty()) missing = file_id;
                                      }));
  if (missing.empty()) return kOk;
  return Fail(kErrorNotFound,
              "The backup lists the log {%s%s} as {%s} but does not hold it, and the phone's "
              "newest messages may lie there: make a new backup of the phone",
              database.relative_path, kWalSuffix, missing);
}

int FindListedWal(SQLite3Wrapper& manifest, std::string_view database_id, std::string_view folder,
                  std::string& wal) {
  wal.clear();
  std::optional<std::pair<std::string, std::string>> listed;
  RETURN_IF_ERROR(manifest.FirstRow("SELECT domain, relativePath FROM Files WHERE fileID = ?",
                                    {database_id}, [&](const ResultRow& row) {
                                      if (!row.at(0).IsNull() && !row.at(1).IsNull()) {
                                        listed.emplace(row.at(0).AsText(), row.at(1).AsText());
                                      }
                                    }));
  if (!listed) return kOk;
  return FindListedWal(manifest, {listed->first, listed->second}, folder, wal);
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
  return FindListedWal(manifest, database, folder, wal);
}

int CheckListedLogs(std::string_view folder, std::span<const DeviceFile> databases) {
  for (const DeviceFile& database : databases) {
    if (GetBackupFilePath(folder, BackupFileId(database.domain, database.relative_path)).empty()) {
      continue;
    }
    std::string wal;
    RETURN_IF_ERROR(FindPairedWal(folder, database, wal));
  }
  return kOk;
}

int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                       DeviceFile database, std::string_view role) {
  std::string wal;
  RETURN_IF_ERROR(FindPairedWal(folder, database, wal));
  return db.OpenSourceWithWal(path, wal, role);
}

}  // namespace quendal
