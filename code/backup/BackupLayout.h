// Where the files of an iOS backup lie. Each is kept under its file id, without a name of its own.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quendal {

enum IosBackupFolderType : int32_t {
  kIosBackupFlat = 0,      // <folder>/<file id>
  kIosBackupTwoLevel = 1,  // <folder>/<first two characters of the id>/<file id>
  kIosBackupNotFound = 2,
};

// The subfolder that holds the backup when the folder itself does not.
inline constexpr char kSnapshotFolder[] = "Snapshot";

// The id under which a backup keeps the file at `relative_path` in `domain`.
std::string BackupFileId(std::string_view domain, std::string_view relative_path);

// Tells the layout by a file that the backup must hold. Flat wins when both are there.
IosBackupFolderType GetBackupFolderType(std::string_view folder, std::string_view file_id);

// The path of the regular file with that id, in either layout; empty when there is none.
std::string GetBackupFilePath(std::string_view folder, std::string_view file_id);

// The path of the file below the backup's folder in a layout. "Not found" counts as flat.
std::string PathInBackup(std::string_view file_id, IosBackupFolderType type);

// The path that the file has in a layout, whether or not it is there. "Not found" counts as flat.
std::string GetBackupFilePath(std::string_view folder, std::string_view file_id,
                              IosBackupFolderType type);

// For each of two backups: the folder itself if `file_id` is in it, else its "Snapshot" subfolder,
// and the layout found there, which may still be "not found".
void GetRealBackupFolderAndBackupType(const std::string& in_folder, const std::string& out_folder,
                                      std::string_view file_id, std::string& real_in_folder,
                                      std::string& real_out_folder, IosBackupFolderType& in_type,
                                      IosBackupFolderType& out_type);

bool IsManifestDbExist(const std::string& path);

// The Manifest.db of the backup whose files lie in `folder`: its own, else, for a "Snapshot"
// subfolder, that of the folder above; empty when there is none.
std::string BackupManifest(std::string_view folder);

// A backup as found by one of its databases.
struct BackupLocation {
  std::string folder;  // Where the database was found. Media and other databases lie there too.
  IosBackupFolderType type = kIosBackupNotFound;
  std::string database;
  std::string manifest;  // The Manifest.db of `folder`, else that of the top folder, else empty.
};

// Seeks the database in `top_folder`, then in its "Snapshot" subfolder.
std::optional<BackupLocation> LocateBackup(std::string_view top_folder,
                                           std::string_view database_id);

}  // namespace quendal
