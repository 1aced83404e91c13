#include "backup/BackupDatabase.h"

#include "common/StringUtil.h"

namespace quendal {
namespace {

constexpr std::string_view kWalSuffix = "-wal";

}  // namespace

std::string FindBackupWal(std::string_view folder, DeviceFile database) {
  return GetBackupFilePath(
      folder, BackupFileId(database.domain, Concat(database.relative_path, kWalSuffix)));
}

int FindBackupWal(ManifestIndex& manifest, std::string_view relative_path, std::string_view folder,
                  IosBackupFolderType type, std::string& wal) {
  return GetBackupFilePath(manifest, Concat(relative_path, kWalSuffix), folder, /*prefix=*/"", type,
                           wal);
}

int FindBackupWal(SQLite3Wrapper& manifest, std::string_view relative_path, std::string_view folder,
                  IosBackupFolderType type, std::string& wal) {
  return GetBackupFilePath(manifest, Concat(relative_path, kWalSuffix), folder, /*prefix=*/"", type,
                           wal);
}

int OpenBackupDatabase(SQLite3Wrapper& db, LocatedText path, std::string_view folder,
                       DeviceFile database, std::string_view role) {
  return db.OpenSourceWithWal(path, FindBackupWal(folder, database), role);
}

}  // namespace quendal
