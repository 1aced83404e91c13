#include "sms/SmsRestore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

#include "backup/BackupDatabase.h"
#include "backup/BackupItems.h"
#include "backup/BackupLayout.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/FolderLocks.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "job/CatchExceptions.h"
#include "sms/MessageRecover.h"
#include "sqlite/DatabaseFile.h"

namespace quendal {
namespace {

namespace fs = std::filesystem;

constexpr char kDeviceFolder[] = "Library/SMS";
constexpr char kDeviceDatabase[] = "Library/SMS/sms.db";
constexpr DeviceFile kSmsDatabase = {kHomeDomain, kDeviceDatabase};

// Guids arrive in no order, so their index is written all over.
constexpr char kLargeCache[] = "PRAGMA cache_size = -65536";

struct Paths {
  std::string database;
  std::string copy;
  std::string manifest;  // Need not exist.
  std::string backup;    // Where the database lies, and its log.
};

// What lies at the copy's path may be another phone's database, or the backup itself. A journal
// without its database counts too, since SQLite would apply it to the copy.
bool IsTaken(const std::string& copy) {
  std::error_code error;
  return fs::exists(fs::symlink_status(copy, error)) || HoldsData(copy + kWalSuffix) ||
         HoldsData(copy + kJournalSuffix);
}

int CreateFolder(const std::string& folder) {
  std::error_code error;
  Mkdir(folder, error);
  if (error) return Fail(kErrorCreateFolder, "Cannot create {%s}: %s", folder, error.message());
  return kOk;
}

// `temp_folder` is held from its creation, so that no second job writes into it meanwhile. The
// copy lies in `below`, a folder in `temp_folder` as the backup's layout has it.
int MakeRoomForCopy(const std::string& temp_folder, const std::string& below,
                    const std::string& copy, FolderLocks& held) {
  RETURN_IF_ERROR(CreateFolder(temp_folder));
  const char* const folders[] = {temp_folder.c_str()};
  RETURN_IF_ERROR(held.Take(folders));
  std::error_code error;
  if (!MakeOwnFolders(temp_folder, below, error)) {
    return Fail(kErrorCreateFolder, "Cannot create {%s}: %s", JoinPath(temp_folder, below),
                error.message());
  }
  RETURN_IF_ERROR(CheckJournals(copy));
  return IsTaken(copy) ? Fail(kErrorException, "Database {%s} exists already", copy) : kOk;
}

int Open(const Paths& paths, SQLite3Wrapper& copy, SQLite3Wrapper& manifest) {
  if (copy.OpenTarget(paths.copy, SQLite3Wrapper::kFail) != kOk) {
    Log(kLogError, "Fail to open %s or %s\n", paths.copy, paths.manifest);
    return kErrorOpenDatabase;
  }
  // The phone reads its texts as strings, and a standard reader refuses a whole table for one
  // broken text.
  copy.SetTextRule(TextRule::kValidUtf8);
  if (IsManifestDbExist(paths.manifest)) RETURN_IF_ERROR(OpenManifest(manifest, paths.manifest));
  // The writer does without either, and tells better what is wrong with the file.
  std::ignore = copy.Execute("PRAGMA journal_mode=wal;");
  std::ignore = copy.Execute(kLargeCache);
  return kOk;
}

int ListItems(SQLite3Wrapper& manifest, const std::vector<std::string>& media_paths,
              const std::string& copy, std::vector<ManifestInfo>& items) {
  if (manifest.IsOpen()) {
    std::vector<std::string> files = PushMediaFileToOutPutFolder(media_paths);
    files.push_back(copy);
    RETURN_IF_ERROR(GetMediaManifestInfo(manifest, files, items));
  }
  // The copy is the job's whole work, so it is listed even if the manifest does not know it.
  if (items.empty() || items.back().local_path != copy) {
    const ManifestInfo folder{"", kDeviceFolder, kHomeDomain, ManifestInfo::kFolder};
    if (std::ranges::find(items, folder) == items.end()) items.push_back(folder);
    items.push_back({copy, kDeviceDatabase, kHomeDomain, ManifestInfo::kFile});
  }
  items.push_back(
      {copy + kWalSuffix, Concat(kDeviceDatabase, kWalSuffix), kHomeDomain, ManifestInfo::kFile});
  return kOk;
}

// A file may be named by several paths, but is listed once for its file id.
int64_t CountUnlisted(const std::vector<std::string>& media_paths,
                      const std::vector<ManifestInfo>& items) {
  std::unordered_set<std::string_view> listed;
  for (const ManifestInfo& item : items) {
    if (item.type == ManifestInfo::kFile) listed.insert(GetFileName(item.local_path));
  }
  return std::ranges::count_if(
      media_paths, [&](const std::string& path) { return !listed.contains(GetFileName(path)); });
}

// The WAL replaces the backup's stale one, but SQLite may have deleted it on closing. A link is no
// WAL, even to a file: the host would hand over what it leads to.
int EnsureWal(const std::string& copy) {
  const std::string wal = copy + kWalSuffix;
  if (!IsLink(wal) && IsRegularFile(wal)) return kOk;
  return LogIfFailed(GenerateSqliteWALFile(copy), "Cannot create {%s%s}", copy, kWalSuffix);
}

// A backup taken while the phone writes may hold the main file as it was before a checkpoint and
// the log as it was after it. SQLite folds such a pair into a malformed database, whose tables and
// indexes may disagree where every page still looks sound; and a main file alone may be damaged
// too. Neither may replace the phone's database.
int CheckSound(SQLite3Wrapper& database, const std::string& wal) {
  bool sound = false;
  const int code = database.FirstRow("PRAGMA integrity_check(1)", {}, [&](const ResultRow& row) {
    sound = row.at(0).Text() == "ok";
  });
  if (code == kOk && sound) return kOk;
  if (HoldsData(wal)) {
    return Fail(kErrorPrepare, "The backup's SMS database {%s} and its log {%s} do not agree",
                database.path, wal);
  }
  return Fail(kErrorPrepare,
              "The phone's SMS database {%s} in the backup is damaged: make a new backup of the "
              "phone",
              database.path);
}

// The copy replaces the backup's sms.db and its log, so it holds the phone's newest messages too,
// which lie in that log when the phone had not checkpointed.
int FoldIntoCopy(const Paths& paths) {
  std::string wal;
  RETURN_IF_ERROR(FindPairedWal(paths.backup, kSmsDatabase, wal));
  SQLite3Wrapper database;
  if (database.OpenSourceWithWal(paths.database, wal) == kOk) {
    RETURN_IF_ERROR(CheckSound(database, wal));
    if (CopyDatabase(database, paths.copy) == kOk) return kOk;
  }
  return Fail(kErrorException, "Cannot copy {%s} to {%s}", paths.database, paths.copy);
}

int CopyAndWrite(const Paths& paths, const SmsRestoreRequest& request,
                 const RestoreProgressManager& progress, char*& result, int& result_len) {
  RETURN_IF_ERROR(FoldIntoCopy(paths));
  SQLite3Wrapper copy;
  SQLite3Wrapper manifest;
  RETURN_IF_ERROR(Open(paths, copy, manifest));

  LeftOut left_out;
  std::vector<std::string> media_paths;
  RETURN_IF_ERROR(addsms_sqlite_extendEx(copy, request.conversations, request.ios_version,
                                         media_paths, progress, manifest.IsOpen(), left_out));
  RETURN_IF_ERROR(EnsureWal(paths.copy));

  std::vector<ManifestInfo> items;
  RETURN_IF_ERROR(ListItems(manifest, media_paths, paths.copy, items));
  left_out.Add("attachments' files that are missing or not in Manifest.db",
               CountUnlisted(media_paths, items));
  left_out.LogSummary();
  KeepTextToMemory(ManifestInfoToJsonText(items), result, result_len);
  return kOk;
}

}  // namespace

int RestoreSmsIntoBackup(const SmsRestoreRequest& request, const RestoreProgressManager& progress,
                         char*& result, int& result_len) {
  std::string in_backup;
  std::string out_backup;
  IosBackupFolderType in_layout = kIosBackupNotFound;
  IosBackupFolderType out_layout = kIosBackupNotFound;
  GetRealBackupFolderAndBackupType(request.in_folder, request.out_folder, ios_sms_filename,
                                   in_backup, out_backup, in_layout, out_layout);
  if (in_layout == kIosBackupNotFound || out_layout == kIosBackupNotFound) {
    LogAt(kLogWarning, "Nothing carried over: the backup {%s} has no SMS database",
          in_layout == kIosBackupNotFound ? request.in_folder : request.out_folder);
    return kOk;
  }

  const Paths paths{.database = GetBackupFilePath(out_backup, ios_sms_filename, out_layout),
                    .copy = GetBackupFilePath(request.temp_folder, ios_sms_filename, out_layout),
                    .manifest = JoinPath(in_backup, ios_manifest_filename),
                    .backup = out_backup};
  FolderLocks held;
  const std::string copy_folder = GetParentPath(PathInBackup(ios_sms_filename, out_layout));
  RETURN_IF_ERROR(MakeRoomForCopy(request.temp_folder, copy_folder, paths.copy, held));
  const int code =
      CatchExceptions([&] { return CopyAndWrite(paths, request, progress, result, result_len); });
  // A copy left behind would make the next attempt fail.
  if (code != kOk && !RemoveDatabase(paths.copy)) LogError("Cannot remove {%s}", paths.copy);
  return code;
}

}  // namespace quendal
