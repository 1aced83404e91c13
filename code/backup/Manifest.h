// Lookups in Manifest.db, whose table Files relates each file id to a domain and a path in it. They
// return 0, 1304 or 1307. A file that is not listed is no error, and a file id that would lead out
// of the backup folder counts as not listed.

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "backup/BackupLayout.h"
#include "common/Bytes.h"
#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Opens the Manifest.db at `path` to be read. A backup's list is never empty, so one without its
// table of files (a file of 0 bytes, one cut short while it was copied) or with an empty one is
// damaged: refused with 1304 and a log line that names it, as the backup's newest rows might be
// left out unseen.
// Otherwise returns what SQLite3Wrapper::OpenSource returns.
[[nodiscard]] int OpenManifest(SQLite3Wrapper& manifest, LocatedText path,
                               std::string_view role = "manifest");
// The same test of a Manifest.db at `path` that `manifest` has open, however it was opened: 0, or
// 1304 with that log line, and the connection closed.
[[nodiscard]] int RequireListedFiles(SQLite3Wrapper& manifest, LocatedText path);

// The size of a file as the backup recorded it, in the archived file record of its row (the column
// "file"); none where the record is missing, damaged or names no size.
std::optional<int64_t> RecordedSize(ByteView file_record);

// The file id in a cell of Manifest.db, or empty where it could not serve as a file name: an id
// becomes a file name and its first two characters a folder name, so neither may climb.
std::string_view UsableFileId(Value cell);

// Finds files by relative path, in whatever domain; of several rows the first counts. The column
// may have no index, so the table is read once, at the first lookup. Keep one for the whole job.
class ManifestIndex {
 public:
  // The connection need not be open yet. While it is not, the backup has no manifest and lists
  // nothing. With kOptional, neither does a manifest without the table.
  explicit ManifestIndex(SQLite3Wrapper& manifest,
                         PreparedQuery::Tables tables = PreparedQuery::kRequired)
      : manifest_(&manifest), tables_(tables) {}

  // `file_id` lasts as long as the index. It is empty when the path is not listed.
  [[nodiscard]] int FindFileId(std::string_view relative_path, std::string_view& file_id);

 private:
  int Load();

  SQLite3Wrapper* manifest_;
  PreparedQuery::Tables tables_;
  std::optional<int> load_code_;
  StringMap<std::string> file_ids_;
};

// Sets `path` to the place in `folder` of the file listed as `prefix` + `relative_path`. Leaves it
// alone when there is no such file or `relative_path` is empty. The second form is for a lone
// lookup.
[[nodiscard]] int GetBackupFilePath(ManifestIndex& manifest, std::string_view relative_path,
                                    std::string_view folder, std::string_view prefix,
                                    IosBackupFolderType type, std::string& path);
[[nodiscard]] int GetBackupFilePath(SQLite3Wrapper& manifest, std::string_view relative_path,
                                    std::string_view folder, std::string_view prefix,
                                    IosBackupFolderType type, std::string& path);

// The relative path of a file; empty when it is not listed.
[[nodiscard]] int GetBackupRelativePath(SQLite3Wrapper& manifest, std::string_view file_id,
                                        std::string& relative_path);

// Adds to `paths` each file whose relative path ends with `fragment` (as LIKE compares), under the
// key that `key_of` makes of that path; of one key the first counts. `type` becomes the layout in
// which the last of them was found.
[[nodiscard]] int GetMultiAccountBackupFilePath(
    SQLite3Wrapper& manifest, std::string_view fragment, std::string_view folder,
    IosBackupFolderType& type, const std::function<std::string(const std::string&)>& key_of,
    std::map<std::string, std::string>& paths);

// The account folder's name, "P_" and the account's mid, in the relative path of a LINE database.
// Empty when the path is too short to have one.
std::string GetLineAccountID(std::string_view relative_path);

// The count or row id that a query on any database gives first; 0 without a row.
[[nodiscard]] int IsItemExist(SQLite3Wrapper& db, LocatedText sql, int& value);

}  // namespace quendal
