#include "samples/IosBackup.h"

#include <stdexcept>
#include <utility>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"

namespace quendal::samples {
namespace {

// No index on relativePath: a job cannot count on one.
constexpr char kSchema[] = R"(
  PRAGMA journal_mode = MEMORY;
  PRAGMA synchronous = OFF;
  CREATE TABLE IF NOT EXISTS Files (
    fileID TEXT PRIMARY KEY, domain TEXT, relativePath TEXT, flags INTEGER, file BLOB);)";

void Require(bool done, const std::string& path) {
  if (!done) throw std::runtime_error("cannot write " + path);
}

}  // namespace

IosBackup::IosBackup(std::string top_folder, Layout layout)
    : top_folder_(std::move(top_folder)),
      folder_(layout == kSnapshot ? JoinPath(top_folder_, kSnapshotFolder) : top_folder_),
      type_(layout == kFlat ? kIosBackupFlat : kIosBackupTwoLevel),
      list_file_(manifest_, "INSERT OR IGNORE INTO Files VALUES (?, ?, ?, 1, NULL)") {
  Mkdir(folder_);
  const std::string path = JoinPath(folder_, ios_manifest_filename);
  Require(manifest_.OpenTarget(path) == kOk && manifest_.Execute(kSchema) == kOk, path);
}

std::string IosBackup::AddFile(std::string_view domain, std::string_view relative_path,
                               std::string_view content) {
  std::string path = List(domain, relative_path);
  Require(WriteWholeFile(path, content), path);
  return path;
}

std::string IosBackup::List(std::string_view domain, std::string_view relative_path) {
  return ListAs(BackupFileId(domain, relative_path), domain, relative_path);
}

std::string IosBackup::ListAs(std::string_view file_id, std::string_view domain,
                              std::string_view relative_path) {
  Require(list_file_.Execute({file_id, domain, relative_path}) == kOk, manifest_path());
  return PathOf(file_id);
}

std::string IosBackup::PathOf(std::string_view file_id) {
  std::string path = GetBackupFilePath(folder_, file_id, type_);
  Mkdir(GetParentPath(path));
  return path;
}

void IosBackup::InBulk(const std::function<void()>& add_files) {
  Require(manifest_.InTransaction(add_files) == kOk, manifest_path());
}

}  // namespace quendal::samples
