#include "whatsapp/transfer/WhatsAppIOS2IOSRecover.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <span>
#include <system_error>
#include <unordered_set>

#include "backup/BackupDatabase.h"
#include "backup/BackupItems.h"
#include "backup/BackupLayout.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "job/LeftOut.h"
#include "job/ProgressControl.h"

namespace quendal {
namespace {

using JsonUtil::Elements;
using JsonUtil::Member;

struct Store {
  const char* file_id;
  const char* relative_path;
  const char* unlisted;  // What the log calls it when it cannot be listed, as it is not listed
  const char* missing;   // in Manifest.db, or is missing.
};

constexpr Store kStores[] = {
    {ios_whatsapp_filename, kIosChatStorePath, "chat databases that Manifest.db does not list",
     "chat databases that are missing"},
    {ios_whatsapp_contact_filename, "ContactsV2.sqlite",
     "contact databases that Manifest.db does not list", "contact databases that are missing"},
};

void AddFileAndThumbnail(const Json::Value& owner, std::vector<std::string>& files) {
  files.push_back(GetMediaLocalPath(owner, "media_backup"));
  files.push_back(GetMediaLocalPath(owner, "media_thumb_backup"));
}

const Json::Value& MessagesOf(const Json::Value& session) {
  return Elements(Member(session, "messages"));
}

int CollectSessions(const Json::Value& sessions, std::vector<std::string>& files,
                    const RestoreProgressManager& progress, double total, double& done) {
  for (const Json::Value& session : Elements(sessions)) {
    RETURN_IF_ERROR(CheckStop());
    AddFileAndThumbnail(session, files);
    if (JsonUtil::Text(Member(session, "is_group")) != "0") {
      RETURN_IF_ERROR(RestoreMemberAndPicture(Member(session, "group_members"), files));
    }
    done += MessagesOf(session).size();
    RETURN_IF_ERROR(RestoreMessageAndMediaItem(MessagesOf(session), files));
    progress.Report(kReportProgress, total, done);
  }
  return kOk;
}

int SelectedFiles(const std::string& selection, const RestoreProgressManager& progress,
                  std::vector<std::string>& files) {
  Json::Value document;
  RETURN_IF_ERROR(StringToJson(selection, document));
  if (!document.isObject()) return Fail(kErrorParseJson, "The selection is not a JSON object");
  return RestoreChatSession(Member(document, "whatsapp_chatsessions"), files, progress);
}

void LogWhatIsLeftOut(const std::string& folder, IosBackupFolderType layout,
                      const std::vector<std::string>& selected,
                      const std::vector<ManifestInfo>& items, LeftOut& left_out) {
  std::unordered_set<std::string_view> ids;
  for (const ManifestInfo& item : items) ids.insert(GetFileName(item.local_path));

  for (const std::string& path : selected) {
    if (path.empty() || !ids.insert(GetFileName(path)).second) continue;
    left_out.Add(IsRegularFile(path) ? "files that Manifest.db does not list" : "missing files");
  }
  for (const Store& store : kStores) {
    if (ids.contains(store.file_id)) continue;
    const bool exists = IsRegularFile(GetBackupFilePath(folder, store.file_id, layout));
    left_out.Add(exists ? store.unlisted : store.missing);
  }
  left_out.LogSummary();
}

// `folder` holds the files of the backup in `in_folder`, and may be its "Snapshot".
int ListItems(const std::string& in_folder, const std::string& folder, IosBackupFolderType layout,
              const std::string& selection, const RestoreProgressManager& progress,
              std::vector<ManifestInfo>& items) {
  const std::string manifest_path = JoinPath(folder, ios_manifest_filename);
  SQLite3Wrapper manifest;
  if (const int code = OpenManifest(manifest, manifest_path); code != kOk) {
    Log(kLogError, "Fail to open %s\n", manifest_path);
    return code;
  }
  std::vector<std::string> selected;
  RETURN_IF_ERROR(SelectedFiles(selection, progress, selected));
  // The host would fail on a file that is not there, and the contact database may not be.
  LeftOut left_out;
  std::vector<std::string> files = BackupFilesAmong(in_folder, selected, left_out);
  std::vector<std::string> databases;
  for (const Store& store : kStores) {
    databases.push_back(GetBackupFilePath(folder, store.file_id, layout));
  }
  std::ranges::move(PushMediaFileToOutPutFolder(databases), std::back_inserter(files));
  RETURN_IF_ERROR(GetMediaManifestInfo(manifest, files, items));
  LogWhatIsLeftOut(folder, layout, selected, items, left_out);
  return kOk;
}

// The source's own log of a store that is listed, when it holds data. The phone reads the two
// together, and a log fits only the main file that it was written against, so the log of a store
// that is not listed is not either: the target's own store would meet a stranger's log.
int FindOwnWal(const std::string& folder, const Store& store,
               const std::vector<ManifestInfo>& items, std::string& wal) {
  const bool listed = std::ranges::any_of(items, [&](const ManifestInfo& item) {
    return GetFileName(item.local_path) == store.file_id;
  });
  wal.clear();
  if (!listed) return kOk;
  RETURN_IF_ERROR(FindPairedWal(folder, {kWhatsAppDomain, store.relative_path}, wal));
  if (!HoldsData(wal)) wal.clear();
  return kOk;
}

// The empty WALs lie in the temporary folder as their databases do in the target backup.
int CreateWals(const std::string& temp_folder, IosBackupFolderType layout,
               std::span<const Store* const> stores) {
  for (const Store* store : stores) {
    const std::string database = GetBackupFilePath(temp_folder, store->file_id, layout);
    std::error_code shows_below;
    if (layout == kIosBackupTwoLevel) {
      MakeOwnFolders(temp_folder, GetFileName(GetParentPath(database)), shows_below);
    }
    if (GenerateSqliteWALFile(database) != kOk) {
      Log(kLogError, "Cannot create {%s%s}", database, kWalSuffix);
      Log(kLogError, "Fail to generate wal and shm file");
      return kErrorCreateWal;
    }
  }
  return kOk;
}

int Transfer(const std::string& in_folder, const std::string& out_folder,
             const std::string& temp_folder, const std::string& selection, char*& result,
             int& result_len, const RestoreProgressManager& progress) {
  if (selection.empty()) return Fail(kErrorArgument, "The selection is empty");

  std::string source;
  std::string target;
  IosBackupFolderType source_layout = kIosBackupNotFound;
  IosBackupFolderType target_layout = kIosBackupNotFound;
  GetRealBackupFolderAndBackupType(in_folder, out_folder, ios_whatsapp_filename, source, target,
                                   source_layout, target_layout);
  if (source_layout == kIosBackupNotFound || target_layout == kIosBackupNotFound) {
    return Fail(kErrorNotFound, "The backup {%s} has no WhatsApp chat database",
                source_layout == kIosBackupNotFound ? in_folder : out_folder);
  }

  std::vector<ManifestInfo> items;
  RETURN_IF_ERROR(ListItems(in_folder, source, source_layout, selection, progress, items));
  std::vector<const Store*> empty_wals;
  for (const Store& store : kStores) {
    std::string wal;
    RETURN_IF_ERROR(FindOwnWal(source, store, items, wal));
    if (wal.empty()) {
      wal = GetBackupFilePath(temp_folder, store.file_id, target_layout) + kWalSuffix;
      empty_wals.push_back(&store);
    }
    items.push_back({
        .local_path = std::move(wal),
        .device_path = Concat(store.relative_path, kWalSuffix),
        .domain = kWhatsAppDomain,
        .type = ManifestInfo::kFile,
    });
  }
  KeepTextToMemory(ManifestInfoToJsonText(items), result, result_len);
  return CreateWals(temp_folder, target_layout, empty_wals);
}

}  // namespace

int RestoreIOS2IOSWhatsApp(const std::string& in_folder, const std::string& out_folder,
                           const std::string& temp_folder, const std::string& selection,
                           char*& result, int& result_len, const RestoreProgressManager& progress) {
  Log(kLogInfo, "%s, at line %d", __func__, __LINE__);
  const int code =
      Transfer(in_folder, out_folder, temp_folder, selection, result, result_len, progress);
  if (code != kErrorCreateWal) Log(kLogInfo, "%s End.", __func__);
  return code;
}

int RestoreChatSession(const Json::Value& sessions, std::vector<std::string>& files,
                       const RestoreProgressManager& progress) {
  double total = 0;
  for (const Json::Value& session : Elements(sessions)) total += MessagesOf(session).size();

  double done = 0;
  progress.Report(kReportFirst, total, done);
  const int code = CollectSessions(sessions, files, progress, total, done);
  progress.Report(kReportLast, total, done);
  return code;
}

int RestoreMemberAndPicture(const Json::Value& members, std::vector<std::string>& files) {
  for (const Json::Value& member : Elements(members)) {
    RETURN_IF_ERROR(CheckStop());
    AddFileAndThumbnail(member, files);
  }
  return kOk;
}

int RestoreMessageAndMediaItem(const Json::Value& messages, std::vector<std::string>& files) {
  for (const Json::Value& message : Elements(messages)) {
    RETURN_IF_ERROR(CheckStop());
    if (JsonUtil::Integer(Member(message, "ZMEDIAITEM")) != 0) AddFileAndThumbnail(message, files);
  }
  return kOk;
}

}  // namespace quendal
