#include "whatsapp/transfer/WhatsAppAndroidToAndroid.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/older/model/AnMessageReader.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

constexpr char kUpdateFileName[] = "an_update.json";

constexpr int kPercentDatabasesListed = 20;
constexpr int kPercentMediaListed = 99;

std::string DatabasePath(std::string_view in_folder, std::string_view name) {
  return JoinPath(JoinPath(in_folder, kWhatsAppDatabaseFolder), name);
}

// Without a "-wal" of its own, the target phone would go on with a stale one.
int ListWal(std::string_view in_folder, std::string_view out_folder, std::string_view database,
            Json::Value& paths) {
  std::string wal = DatabasePath(in_folder, Concat(database, "-wal"));
  if (!CheckIsFileExist(wal)) {
    wal = JoinPath(out_folder, Concat(database, "_wal"));
    if (!WriteWholeFile(wal, "")) return Fail(kErrorCreateWal, "Cannot create {%s}", wal);
  }
  paths.append(wal);
  return kOk;
}

bool HasFileToCopy(const MMessageInfo& message) {
  const std::string& path = message.media.file_path;
  if (message.type != MMessageKind::kMedia || path.empty()) return false;
  if (StaysInsideFolder(path)) return true;
  LogWarning("Media path {%s} leads out of the media folder and is left out", path);
  return false;
}

}  // namespace

int WhatsAppAndroidToAndroid(const std::string& in_folder, const std::string& out_folder,
                             char*& result, int& result_len,
                             const RestoreProgressManager& progress) {
  Json::Value document;
  progress.ReportPercent(0, kReportFirst);
  RETURN_IF_ERROR(LogCode(UpdateWhatsAppDbJsonValue(in_folder, out_folder, document)));
  progress.ReportPercent(kPercentDatabasesListed);
  RETURN_IF_ERROR(LogCode(UpdateWhatsAppMediaJsonValue(in_folder, document)));
  progress.ReportPercent(kPercentMediaListed);
  RETURN_IF_ERROR(LogCode(WriteJsonValueToFile(document, JoinPath(out_folder, kUpdateFileName))));
  WriteJsonValueToMemory(document, result, result_len);
  progress.ReportPercent(100, kReportLast);
  return kOk;
}

int UpdateWhatsAppDbJsonValue(const std::string& in_folder, const std::string& out_folder,
                              Json::Value& document) {
  std::error_code error;
  Mkdir(out_folder, error);
  if (!IsFolder(out_folder)) {
    return Fail(kErrorCreateFolder, "Cannot create the folder {%s}: %s", out_folder,
                error.message());
  }

  Json::Value paths;
  for (const char* name : {kAnDbNameMsgstore, kAnDbNameStickers}) {
    const std::string database = DatabasePath(in_folder, name);
    if (CheckIsFileExist(database)) paths.append(database);
    RETURN_IF_ERROR(ListWal(in_folder, out_folder, name, paths));
  }
  document["database"] = std::move(paths);
  return kOk;
}

int UpdateWhatsAppMediaJsonValue(const std::string& in_folder, Json::Value& document) {
  const std::string database = DatabasePath(in_folder, kAnDbNameMsgstore);
  if (!IsRegularFile(database)) {
    Log(kLogError, "no msgstore.db found in %s", in_folder);
    return kErrorNotFound;
  }
  std::vector<std::string> paths;
  RETURN_IF_ERROR(LogCode(GetWhatsAppAndroidMedia(database, paths)));

  Json::Value media;
  for (const std::string& path : paths) media.append(path);
  document["media"] = std::move(media);
  return kOk;
}

int GetWhatsAppAndroidMedia(const std::string& database, std::vector<std::string>& paths) {
  SQLite3Wrapper db;
  RETURN_IF_ERROR(LogCode(db.OpenSource(database)));

  // A conversion that failed may have left its folder here, and thumbnails would be written to it.
  gWhatsAppData.output_folder.clear();

  ByText<std::vector<std::string>> paths_by_chat;
  const auto keep_path = [&](const std::string& chat_jid, MMessageInfo* message) {
    if (message == nullptr || !HasFileToCopy(*message)) return;
    paths_by_chat[chat_jid].push_back(std::move(message->media.file_path));
  };
  RETURN_IF_ERROR(LogCode(ForEachAnMessage(db, keep_path)));

  for (auto& [chat_jid, chat_paths] : paths_by_chat) {
    std::ranges::move(chat_paths, std::back_inserter(paths));
  }
  return kOk;
}

int WriteJsonValueToFile(const Json::Value& value, const std::string& path) {
  if (WriteWholeFile(path, JsonUtil::JsonToString(value, JsonStyle::kTabs))) return kOk;
  return Fail(kErrorWriteJson, "Cannot write {%s}", path);
}

}  // namespace quendal
