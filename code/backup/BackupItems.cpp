#include "backup/BackupItems.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <utility>

#include "common/FileUtil.h"
#include "common/JsonListWriter.h"
#include "common/RestoreCommon.h"

namespace quendal {
namespace {

struct Listing {
  std::string domain;
  std::string relative_path;
};

// Empty for a path without a "/" or with nothing after its last.
std::string_view FileIdOf(std::string_view path) {
  return Contains(path, kPathSeparator) ? GetFileName(path) : std::string_view();
}

// Whether `folder`, the folder of a file, lies in `within`; `real_within` is the real path of
// `within`. A folder of a backup holds thousands of files, and one real path decides for all.
bool FolderLiesWithin(const std::string& folder, const std::string& within,
                      const std::string& real_within) {
  char real[PATH_MAX];
  if (!real_within.empty() && realpath(folder.c_str(), real) != nullptr) {
    const std::string_view path(real);
    if (path == real_within || (path.starts_with(real_within) &&
                                (real_within.ends_with('/') || path[real_within.size()] == '/'))) {
      return true;
    }
  }
  // Another name of the same folder, such as one in other case, is known by its identity.
  return LiesWithin(folder, within);
}

bool IsInEveryBackup(const ManifestInfo& item) {
  return item.domain == kHomeDomain && (item.device_path.empty() || item.device_path == "Library");
}

}  // namespace

std::vector<std::string> PushMediaFileToOutPutFolder(std::vector<std::string> paths) {
  std::erase_if(paths, [](const std::string& path) {
    return FileIdOf(path).empty() || !IsRegularFile(path);
  });
  return paths;
}

std::vector<std::string> BackupFilesAmong(const std::string& folder,
                                          std::vector<std::string>& paths, LeftOut& left_out,
                                          size_t first) {
  char real[PATH_MAX];
  const std::string real_folder = realpath(folder.c_str(), real) != nullptr ? real : "";
  StringMap<bool> folder_lies_within;
  std::vector<std::string> files;
  // One call tells of each file whether it is a regular one, and whether it is a link, which alone
  // can lead elsewhere from a folder of the backup.
  const auto lies_elsewhere = [&](const std::string& path) {
    if (FileIdOf(path).empty()) return false;
    struct stat status;
    const bool exists = lstat(path.c_str(), &status) == 0;
    if (exists && S_ISLNK(status.st_mode)) {
      if (!LiesWithin(path, folder)) return true;
      if (IsRegularFile(path)) files.push_back(path);
      return false;
    }
    // The folder of "/a" is "/".
    const std::string_view parent =
        std::string_view(path).substr(0, std::max<size_t>(path.rfind(kPathSeparator), 1));
    auto found = folder_lies_within.find(parent);
    if (found == folder_lies_within.end()) {
      const std::string name(parent);
      found = folder_lies_within.emplace(name, FolderLiesWithin(name, folder, real_folder)).first;
    }
    if (!found->second) return true;
    if (exists && S_ISREG(status.st_mode)) files.push_back(path);
    return false;
  };
  const auto kept = std::remove_if(paths.begin() + first, paths.end(), lies_elsewhere);
  left_out.Add("selected files outside the backup", paths.end() - kept);
  paths.erase(kept, paths.end());
  return files;
}

int GetMediaManifestInfo(SQLite3Wrapper& manifest, const std::vector<std::string>& paths,
                         std::vector<ManifestInfo>& items) {
  // One pass over the table for all the files is linear whatever indexes it has.
  std::unordered_map<std::string_view, std::optional<Listing>> listings(paths.size());
  for (const std::string& path : paths) listings.try_emplace(FileIdOf(path));
  const auto keep_if_wanted = [&](const ResultRow& row) {
    const auto wanted = listings.find(row.at(0).TextView());
    if (wanted == listings.end() || wanted->first.empty() || wanted->second) return;
    wanted->second = Listing{row.at(1).AsText(), row.at(2).AsText()};
  };
  RETURN_IF_ERROR(
      manifest.ForEachRow("SELECT fileID, domain, relativePath FROM Files", keep_if_wanted));

  StringSet seen;
  for (const std::string& path : paths) {
    const std::optional<Listing>& listing = listings[FileIdOf(path)];
    if (!listing || listing->domain.empty()) continue;
    FetchMediaPath(listing->domain, listing->relative_path, path, seen, items);
  }
  return kOk;
}

void FetchMediaPath(std::string_view domain, std::string_view relative_path,
                    std::string_view local_path, StringSet& seen,
                    std::vector<ManifestInfo>& items) {
  const std::string keys = Concat(domain, relative_path);
  const auto add_prefix = [&](size_t length) {
    const std::string_view key = std::string_view(keys).substr(0, domain.size() + length);
    if (seen.contains(key)) return;
    seen.emplace(key);
    const bool is_file = length == relative_path.size();
    items.push_back({.local_path = std::string(is_file ? local_path : ""),
                     .device_path = std::string(relative_path.substr(0, length)),
                     .domain = std::string(domain),
                     .type = is_file ? ManifestInfo::kFile : ManifestInfo::kFolder});
  };

  add_prefix(0);
  for (size_t at = 0; at < relative_path.size(); ++at) {
    if (relative_path[at] == '/') add_prefix(at);
  }
  if (!relative_path.ends_with('/')) add_prefix(relative_path.size());
}

std::string ManifestInfoToJsonText(const std::vector<ManifestInfo>& items) {
  JsonListWriter list(JsonStyle::kThreeSpaces, "update_item");
  for (const ManifestInfo& item : items) {
    if (IsInEveryBackup(item)) continue;
    list.Add({{"device_path", item.device_path},
              {"domain", item.domain},
              {"local_path", item.local_path},
              {"type", item.type}});
  }
  return list.empty() ? "null" : std::move(list).Finish();
}

Json::Value ConvertManifestInfoToJson(const std::vector<ManifestInfo>& items) {
  Json::Value document;
  std::string no_error;
  JsonUtil::ParseJsonString(ManifestInfoToJsonText(items), document, no_error);
  return document;
}

int GenerateSqliteWALFile(std::string_view database_path) {
  return WriteWholeFile(Concat(database_path, "-wal"), "") ? kOk : kErrorCreateWal;
}

}  // namespace quendal
