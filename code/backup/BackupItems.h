// The lists of files and folders that the host is to place into an iOS backup.

#pragma once

#include <json/json.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/StringUtil.h"
#include "job/LeftOut.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

struct ManifestInfo {
  enum Type : int32_t { kFolder = 0, kFile = 1 };

  std::string local_path;   // The file on the computer that has the content; empty for a folder.
  std::string device_path;  // Relative to the domain; empty for its root.
  std::string domain;
  Type type = kFolder;

  bool operator==(const ManifestInfo&) const = default;
};

// Those of `paths` that end in a name after a "/" and are regular files, in order: the host would
// wait forever to copy a pipe. Nothing is copied.
std::vector<std::string> PushMediaFileToOutPutFolder(std::vector<std::string> paths);

// What PushMediaFileToOutPutFolder gives of `paths` from the one at `first` on, but for the files
// that do not lie in `folder`, by whatever name they are given: from the start, through "..", or
// through a symbolic link. A file elsewhere is none of the backup's, though its name be an id that
// the backup lists: each is taken out of `paths` too, and counted in `left_out`.
std::vector<std::string> BackupFilesAmong(const std::string& folder,
                                          std::vector<std::string>& paths, LeftOut& left_out,
                                          size_t first = 0);

// Appends the items of backup files, given by their paths on the computer, each after the folders
// above it and none twice. A file that `manifest` does not list is passed over. Returns 0, 1304 or
// 1307.
[[nodiscard]] int GetMediaManifestInfo(SQLite3Wrapper& manifest,
                                       const std::vector<std::string>& paths,
                                       std::vector<ManifestInfo>& items);

// Appends the domain's root, each folder on the way to the file and the file itself, except those
// in `seen`, to which it adds them.
void FetchMediaPath(std::string_view domain, std::string_view relative_path,
                    std::string_view local_path, StringSet& seen, std::vector<ManifestInfo>& items);

// The text of the "update_item" document; "null" without items. The root and "Library" of
// HomeDomain, which every backup has, are left out.
std::string ManifestInfoToJsonText(const std::vector<ManifestInfo>& items);

// The same document as a value, which takes several times the memory.
Json::Value ConvertManifestInfoToJson(const std::vector<ManifestInfo>& items);

// Creates or empties the "-wal" beside a database, to replace a stale one in the target backup.
// 1311 when that fails.
[[nodiscard]] int GenerateSqliteWALFile(std::string_view database_path);

}  // namespace quendal
