#include "line/jobs/LineIOS2IOSRecover.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <system_error>
#include <tuple>
#include <unordered_set>

#include "backup/BackupDatabase.h"
#include "backup/BackupItems.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "job/ProgressControl.h"
#include "line/model/LinePaths.h"

namespace quendal {
namespace {

using JsonUtil::Member;
using Paths = std::vector<std::string>;

// A missing member is null, which stands for an empty value of any type.
bool IsOrNull(Json::ValueType type, const Json::Value& value) {
  return value.isNull() || value.type() == type;
}

int FailWrongType(const char* name, SourceLocation where = SourceLocation::current()) {
  return Fail(kErrorParseJson, {"The selection's {%s} has the wrong type", where}, name);
}

int ForEachObject(const Json::Value& list, const char* name, const auto& visit) {
  if (!IsOrNull(Json::arrayValue, list)) return FailWrongType(name);
  for (const Json::Value& entry : list) {
    if (!IsOrNull(Json::objectValue, entry)) return FailWrongType(name);
    RETURN_IF_ERROR(CheckStop());
    RETURN_IF_ERROR(visit(entry));
  }
  return kOk;
}

int ReadText(const Json::Value& object, const char* name, std::string& text) {
  const Json::Value& member = Member(object, name);
  if (!IsOrNull(Json::stringValue, member)) return FailWrongType(name);
  text = member.asString();
  return kOk;
}

// The store of a selected account, which is carried when the destination holds the account too,
// with the log that the source lists beside it.
struct SourceStore {
  std::string path;
  bool is_carried = false;
  std::string log;
};

struct Backup {
  int ListAccounts() {
    return GetMultiAccountBackupFilePath(manifest, Concat("/Messages/", kLineMsgDatabaseFileName),
                                         folder, type, GetLineAccountID, store_by_account);
  }
  std::string ManifestPath() const { return JoinPath(folder, ios_manifest_filename); }

  std::string folder;
  IosBackupFolderType type = kIosBackupNotFound;  // Once the accounts are listed, of their stores.
  SQLite3Wrapper manifest;
  std::map<std::string, std::string> store_by_account;
};

class Transfer {
 public:
  Transfer(const std::string& in, const std::string& out, const std::string& temp)
      : in_(in), temp_(temp) {
    GetRealBackupFolderAndBackupType(in, out, ios_manifest_filename, source_.folder,
                                     destination_.folder, source_.type, destination_.type);
    // A backup without an index is its folder as given, where opening the index tells what is
    // there instead.
    if (source_.type == kIosBackupNotFound) source_.folder = in;
    if (destination_.type == kIosBackupNotFound) destination_.folder = out;
  }

  int Run(const std::string& selection, char*& result, int& result_len) {
    RETURN_IF_ERROR(ListAccounts());
    RETURN_IF_ERROR(Select(selection));
    RETURN_IF_ERROR(ListFiles());
    CountMissingFiles();
    const int code = ListCompanions();
    omissions_.LogSummary();
    KeepTextToMemory(ManifestInfoToJsonText(items_), result, result_len);
    return code;
  }

 private:
  int ListAccounts() {
    if (IsSameFile(source_.ManifestPath(), destination_.ManifestPath())) {
      return Fail(kErrorArgument, "The destination {%s} is the source itself.",
                  destination_.folder);
    }
    int code =
        destination_.manifest.OpenTarget(destination_.ManifestPath(), SQLite3Wrapper::kFail) != kOk
            ? kErrorOpenDatabase
            : RequireListedFiles(destination_.manifest, destination_.ManifestPath());
    if (code == kOk) code = OpenManifest(source_.manifest, source_.ManifestPath());
    if (code != kOk) {
      Log(kLogError, "Fail to open %s or %s\n", destination_.ManifestPath(),
          source_.ManifestPath());
      return code;
    }
    // The host goes on to edit this index. If the mode cannot be changed, it stays as it was.
    std::ignore = destination_.manifest.Execute("PRAGMA journal_mode=delete;");
    RETURN_IF_ERROR(destination_.ListAccounts());
    destination_.manifest.CloseDB();
    return source_.ListAccounts();
  }

  int Select(const std::string& text) {
    Json::Value selection;
    RETURN_IF_ERROR(StringToJson(text, selection));
    if (!IsOrNull(Json::objectValue, selection)) return FailWrongType("root");
    return ForEachObject(Member(selection, "line_accounts"), "line_accounts",
                         [&](const Json::Value& account) { return SelectAccount(account); });
  }

  int SelectAccount(const Json::Value& account) {
    std::string id;
    RETURN_IF_ERROR(ReadText(account, "account_id", id));
    const auto found = source_.store_by_account.find(id);
    const bool in_source = found != source_.store_by_account.end();
    if (in_source) source_stores_.push_back({found->second});
    if (!in_source || !destination_.store_by_account.contains(id)) {
      omissions_.Add("accounts that one of the backups lacks");
      return kOk;
    }
    SourceStore& found_store = source_stores_.back();
    found_store.is_carried = true;

    // Without the store, the host would still empty the log of the one that the destination keeps.
    const std::string& store = found->second;
    if (!IsRegularFile(store)) {
      return Fail(kErrorOpenDatabase, "The store of {%s} is listed, but not in the backup.", id);
    }
    // Found before anything is written, since a log that is listed but missing fails the job.
    RETURN_IF_ERROR(
        FindListedWal(source_.manifest, GetFileName(store), source_.folder, found_store.log));
    const size_t selected = transfer_files_.size();
    RETURN_IF_ERROR(
        RestoreLineChat(nullptr, nullptr, Member(account, "line_chat_sessions"), transfer_files_));
    std::ranges::move(BackupFilesAmong(in_, transfer_files_, omissions_, selected),
                      std::back_inserter(listed_files_));
    transfer_files_.push_back(store);
    listed_files_.push_back(store);
    return kOk;
  }

  int ListFiles() {
    const int code = GetMediaManifestInfo(source_.manifest, listed_files_, items_);
    if (code != kOk) Log(kLogError, "Fail to get manifest info\n");
    return code;
  }

  void CountMissingFiles() {
    std::unordered_set<std::string_view> file_ids;
    for (const std::string& path : transfer_files_) {
      if (!path.empty()) file_ids.insert(GetFileName(path));
    }
    for (const ManifestInfo& item : items_) file_ids.erase(GetFileName(item.local_path));
    omissions_.Add("files that the backup lacks", file_ids.size());
  }

  // The destination's old write-ahead log must not meet the store that replaces its own. A carried
  // store takes the source's own log along, which holds the newest rows of a phone that had not
  // checkpointed; any other gets an empty one, since a log fits no file but the one it was written
  // against.
  int ListCompanions() {
    for (const SourceStore& store : source_stores_) {
      const std::string_view file_id = GetFileName(store.path);
      std::string relative_path;
      RETURN_IF_ERROR(GetBackupRelativePath(source_.manifest, file_id, relative_path));
      std::string log = store.log;
      if (!HoldsData(log)) RETURN_IF_ERROR(CreateEmptyLog(file_id, log));
      items_.push_back({.local_path = log,
                        .device_path = relative_path + "-wal",
                        .domain = kIosLineGroupDomain,
                        .type = ManifestInfo::kFile});
    }
    return kOk;
  }

  int CreateEmptyLog(std::string_view file_id, std::string& log) const {
    const std::string stand_in = PathInTemp(file_id);
    std::error_code ignored;  // Without the folder, the file fails next.
    if (InSubfolder(file_id)) MakeOwnFolders(temp_, GetFileName(GetParentPath(stand_in)), ignored);
    if (GenerateSqliteWALFile(stand_in) != kOk) {
      Log(kLogError, "Cannot create {%s%s}", stand_in, kWalSuffix);
      Log(kLogError, "Fail to generate wal and shm file");
      return kErrorCreateWal;
    }
    log = stand_in + "-wal";
    return kOk;
  }

  bool InSubfolder(std::string_view file_id) const {
    constexpr size_t kShortestIdInSubfolder = 3;
    return source_.type == kIosBackupTwoLevel && file_id.size() >= kShortestIdInSubfolder;
  }

  std::string PathInTemp(std::string_view file_id) const {
    if (InSubfolder(file_id)) return GetBackupFilePath(temp_, file_id, kIosBackupTwoLevel);
    return Concat(temp_, kPathSeparator, kPathSeparator, file_id);
  }

  const std::string in_;
  const std::string temp_;
  Backup source_;
  Backup destination_;
  std::vector<SourceStore> source_stores_;
  Paths transfer_files_;  // What the selection names of the backup, and the stores.
  Paths listed_files_;    // Those of them that are regular files.
  std::vector<ManifestInfo> items_;
  LeftOut omissions_;
};

}  // namespace

int RestoreIOS2IOSLine(const std::string& in, const std::string& out, const std::string& temp,
                       const std::string& selection, char*& result, int& result_len) {
  if (selection.empty()) return kErrorBind;
  return Transfer(in, out, temp).Run(selection, result, result_len);
}

int RestoreLineChat(SQLite3Wrapper* source_db, SQLite3Wrapper* destination_db,
                    const Json::Value& chat_entries, Paths& paths) {
  return ForEachObject(chat_entries, "line_chat_sessions", [&](const Json::Value& chat) {
    return RestoreLineMessage(source_db, destination_db, Member(chat, "messages"), 0, paths);
  });
}

int RestoreLineMessage(SQLite3Wrapper*, SQLite3Wrapper*, const Json::Value& message_entries, int,
                       Paths& paths) {
  return ForEachObject(message_entries, "messages", [&](const Json::Value& message) {
    RETURN_IF_ERROR(ReadText(message, "backup_media", paths.emplace_back()));
    return ReadText(message, "backup_thumb", paths.emplace_back());
  });
}

}  // namespace quendal
