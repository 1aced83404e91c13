#include "backup/BackupLayout.h"

#include <tuple>
#include <utility>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "common/sha1.h"

namespace quendal {
namespace {

constexpr size_t kSubfolderNameLength = 2;
constexpr IosBackupFolderType kLayouts[] = {kIosBackupFlat, kIosBackupTwoLevel};

std::pair<std::string, IosBackupFolderType> RealFolder(const std::string& folder,
                                                       std::string_view file_id) {
  const IosBackupFolderType type = GetBackupFolderType(folder, file_id);
  if (type != kIosBackupNotFound) return {folder, type};
  const std::string snapshot = Concat(folder, kPathSeparator, kSnapshotFolder);
  return {snapshot, GetBackupFolderType(snapshot, file_id)};
}

std::optional<BackupLocation> LocateIn(std::string_view folder, std::string_view file_id) {
  for (const IosBackupFolderType type : kLayouts) {
    const std::string path = JoinPath(folder, PathInBackup(file_id, type));
    if (IsRegularFile(path)) return BackupLocation{std::string(folder), type, path};
  }
  return std::nullopt;
}

std::string ManifestIn(std::string_view folder) {
  const std::string path = JoinPath(folder, ios_manifest_filename);
  return IsManifestDbExist(path) ? path : std::string();
}

}  // namespace

std::string PathInBackup(std::string_view file_id, IosBackupFolderType type) {
  if (type != kIosBackupTwoLevel) return std::string(file_id);
  return Concat(file_id.substr(0, kSubfolderNameLength), kPathSeparator, file_id);
}

std::string BackupFileId(std::string_view domain, std::string_view relative_path) {
  return GetSHA1String(Concat(domain, "-", relative_path));
}

IosBackupFolderType GetBackupFolderType(std::string_view folder, std::string_view file_id) {
  for (const IosBackupFolderType type : kLayouts) {
    if (IsRegularFile(GetBackupFilePath(folder, file_id, type))) return type;
  }
  return kIosBackupNotFound;
}

std::string GetBackupFilePath(std::string_view folder, std::string_view file_id) {
  const std::optional<BackupLocation> found = LocateIn(folder, file_id);
  return found ? found->database : std::string();
}

std::string GetBackupFilePath(std::string_view folder, std::string_view file_id,
                              IosBackupFolderType type) {
  return Concat(folder, kPathSeparator, PathInBackup(file_id, type));
}

void GetRealBackupFolderAndBackupType(const std::string& in_folder, const std::string& out_folder,
                                      std::string_view file_id, std::string& real_in_folder,
                                      std::string& real_out_folder, IosBackupFolderType& in_type,
                                      IosBackupFolderType& out_type) {
  std::tie(real_in_folder, in_type) = RealFolder(in_folder, file_id);
  std::tie(real_out_folder, out_type) = RealFolder(out_folder, file_id);
}

bool IsManifestDbExist(const std::string& path) { return CheckIsFileExist(path); }

std::string BackupManifest(std::string_view folder) {
  std::string manifest = ManifestIn(folder);
  if (manifest.empty() && GetFileName(folder) == kSnapshotFolder) {
    manifest = ManifestIn(GetParentPath(folder));
  }
  return manifest;
}

std::optional<BackupLocation> LocateBackup(std::string_view top_folder,
                                           std::string_view database_id) {
  std::optional<BackupLocation> backup = LocateIn(top_folder, database_id);
  if (!backup) backup = LocateIn(JoinPath(top_folder, kSnapshotFolder), database_id);
  if (!backup) return std::nullopt;

  backup->manifest = BackupManifest(backup->folder);
  return backup;
}

}  // namespace quendal
