#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "backup/BackupLayout.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::samples {

// Rows of a table, by an SQL condition on them.
struct TableRows {
  std::string table;
  std::string where;
};

// Builds an invented iOS backup: files under their ids, and a Manifest.db that lists them. The
// backup is complete after every call. A failure throws.
class IosBackup {
 public:
  enum Layout { kFlat, kTwoLevel, kSnapshot /* Two-level, with Manifest.db, under "Snapshot". */ };

  // Creates `top_folder` if need be, and adds to a backup that is there already.
  explicit IosBackup(std::string top_folder, Layout layout = kTwoLevel);

  // Lists and writes a file. Returns its path.
  std::string AddFile(std::string_view domain, std::string_view relative_path,
                      std::string_view content = {});

  // Lists a file that the caller writes, or leaves missing. Returns its path.
  std::string List(std::string_view domain, std::string_view relative_path);
  std::string ListAs(std::string_view file_id, std::string_view domain,
                     std::string_view relative_path);

  // The path for a file id, its subfolder created. Nothing is listed.
  std::string PathOf(std::string_view file_id);

  // Leaves `newest`, rows of the database listed already as `relative_path` in `domain`, only in
  // its "-wal", as a phone leaves it that had not checkpointed: the main file holds the rest, and
  // the log, listed as "<relative path>-wal" under its own id, brings the database back to what it
  // was. Nothing else is left beside either file.
  void LeaveInWal(std::string_view domain, std::string_view relative_path,
                  std::span<const TableRows> newest);

  // Runs `add_files` in one transaction, which is quicker for thousands of them.
  void InBulk(const std::function<void()>& add_files);

  const std::string& top_folder() const { return top_folder_; }  // What a job is given.
  const std::string& folder() const { return folder_; }          // Where the files lie.
  const std::string& manifest_path() const { return manifest_.path; }
  IosBackupFolderType type() const { return type_; }

 private:
  std::string top_folder_;
  std::string folder_;
  IosBackupFolderType type_;
  SQLite3Wrapper manifest_;
  PreparedQuery list_file_;
};

// Records in the Manifest.db at `manifest` the size that the backup's file at `path` has now, in
// the file record of its row, as a backup does of each file it holds.
void RecordFileSize(const std::string& manifest, const std::string& path);

}  // namespace quendal::samples
