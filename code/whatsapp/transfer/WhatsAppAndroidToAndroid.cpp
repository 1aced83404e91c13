#include "whatsapp/transfer/WhatsAppAndroidToAndroid.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <utility>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "job/LeftOut.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/older/model/AnMessageReader.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

constexpr char kUpdateFileName[] = "an_update.json";

constexpr int kPercentDatabasesListed = 20;
constexpr int kPercentMediaListed = 99;

// The files of rows that the reader never hands over, and the queries that count them.
constexpr std::pair<const char*, const char*> kUnreadMedia[] = {
    {"media files of status updates",
     "SELECT count(*) FROM messages "
     "WHERE key_remote_jid = 'status@broadcast' AND media_wa_type <> '0'"},
    {"media files of the current layout",
     "SELECT count(file_path) FROM message_media JOIN message ON message._id = message_row_id"},
};

std::string DatabasePath(std::string_view in_folder, std::string_view name) {
  return JoinPath(JoinPath(in_folder, kWhatsAppDatabaseFolder), name);
}

// Without a "-wal" of its own, the target phone would go on with a stale one. A pipe or a folder
// at the log's name holds no log, and the host would wait on a pipe for ever.
int ListWal(std::string_view in_folder, std::string_view out_folder, std::string_view database,
            Json::Value& paths) {
  std::string wal = DatabasePath(in_folder, Concat(database, "-wal"));
  if (!IsRegularFile(wal)) {
    wal = JoinPath(out_folder, Concat(database, "_wal"));
    if (!WriteWholeFile(wal, "")) return Fail(kErrorCreateWal, "Cannot create {%s}", wal);
  }
  paths.append(wal);
  return kOk;
}

// Counts a file that the message has but that cannot be listed.
bool HasFileToCopy(const MMessageInfo& message, LeftOut& left_out) {
  if (message.type != MMessageKind::kMedia) return false;
  const MMediaInfo& media = message.media;
  if (!media.file_path.empty()) {
    if (StaysInsideFolder(media.file_path)) return true;
    left_out.Add("media files whose path leads out of their folder");
  } else if (HasMediaFile(media.type)) {
    left_out.Add("media files whose path is unknown");
  } else if (IsAnyOf(media.type, MMediaKind::kViewOnceImage, MMediaKind::kViewOnceVideo)) {
    left_out.Add("view-once media files");
  }
  return false;
}

int CountUnreadMedia(SQLite3Wrapper& db, LeftOut& left_out) {
  for (const auto& [what, sql] : kUnreadMedia) {
    int64_t count = 0;
    RETURN_IF_ERROR(PreparedQuery(db, sql, PreparedQuery::kOptional).QueryInt({}, count));
    left_out.Add(what, count);
  }
  return kOk;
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
  progress.ReportPercent(kPercentDone, kReportLast);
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
    if (IsRegularFile(database)) paths.append(database);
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

  LeftOut left_out;
  ByText<std::vector<std::string>> paths_by_chat;
  const auto keep_path = [&](const std::string& chat_jid, MMessageInfo* message) {
    if (message == nullptr || !HasFileToCopy(*message, left_out)) return;
    paths_by_chat[chat_jid].push_back(std::move(message->media.file_path));
  };
  const int code = LogCode(ForEachAnMessage(db, keep_path));
  if (code == kErrorPrepare && HasTable(db, kAnTableNameOldMessage)) {
    LogError("{%s} is in the current layout; this job reads only the older one.", database);
  }
  RETURN_IF_ERROR(code);
  RETURN_IF_ERROR(CountUnreadMedia(db, left_out));
  left_out.LogSummary();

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
