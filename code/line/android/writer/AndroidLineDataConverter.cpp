#include "line/android/writer/AndroidLineDataConverter.h"

#include <optional>
#include <ranges>
#include <utility>

#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/JsonListWriter.h"
#include "common/RestoreCommon.h"
#include "line/android/NaverLineSchema.h"
#include "line/model/LinePaths.h"

namespace quendal {
namespace {

constexpr std::string_view kSharedStorage = "/sdcard/";
constexpr char kAccountKey[] = "account_mid";

std::string MapWithoutList(const std::string& account_mid) {
  Json::Value map;
  map[kAccountKey] = account_mid;
  return JsonUtil::JsonToString(map);
}

}  // namespace

AndroidLineDaraConverter::AndroidLineDaraConverter(LineData& data, std::string_view backup_dir,
                                                   std::string_view out_dir,
                                                   const RestoreProgressManager& progress)
    : LineDataConverter(data, progress, out_dir),
      msg_db_path_(JoinPath(out_dir, kAnLineMsgDatabaseFileName)),
      manifest_path_(JoinPath(backup_dir, ios_manifest_filename)),
      backup_dir_(backup_dir) {}

int AndroidLineDaraConverter::Init() {
  inited_ = false;
  msg_db_.CloseDB();
  RETURN_IF_ERROR(StartResult({{msg_db_path_}}));

  RETURN_IF_ERROR(
      msg_db_.OpenTarget(UnfinishedPath(msg_db_path_), SQLite3Wrapper::kCreate, /*role=*/""));
  RETURN_IF_ERROR(LogIfFailed(_CreateDatabase(), "Create database {%s} failed", msg_db_path_));
  RETURN_IF_ERROR(OpenManifest(manifest_db_, manifest_path_, /*role=*/""));
  inited_ = true;
  return kOk;
}

int AndroidLineDaraConverter::_CreateDatabase() {
  // The indexes grow at a place of their own for each chat, and 64 MiB keep all those at hand.
  RETURN_IF_ERROR(msg_db_.Execute("PRAGMA encoding = 'UTF-8'; PRAGMA cache_size = -65536"));
  return msg_db_.InTransaction([&] { return msg_db_.ExecuteAll(line::NaverLineSchema()); });
}

int AndroidLineDaraConverter::Convert() {
  using Self = AndroidLineDaraConverter;
  static constexpr ConvertStep<Self> kSteps[] = {
      {&Self::_ConvertChat, "Convert chat failed!", "Convert chat table success.", 50},
      {&Self::_ConvertUser, "Convert user failed!", "Convert user table success.", 55},
      {&Self::_ConvertGroup, "Convert group failed!", "Convert group table success.", 60},
      {&Self::_ConvertMsg, "Convert message failed!", "Convert message table success.", 90},
      {&Self::_ConvertAttachmentPath, "Convert attachment path failed!",
       "Convert attachment path success."},
  };
  RETURN_IF_ERROR(CheckInited(msg_db_));
  return RunSteps<Self>(kSteps);
}

int AndroidLineDaraConverter::_ConvertAttachmentPath() {
  msg_db_.CloseDB();
  return FinishResult([&](std::ostream& map) { return _ListAttachments(map); }, {{msg_db_path_}});
}

int AndroidLineDaraConverter::_ListAttachments(std::ostream& map) {
  ManifestIndex manifest(manifest_db_);
  JsonListWriter list(JsonStyle::kThreeSpaces, {{kAccountKey, data_.account_mid}}, "list");

  // A file that the backup does not hold keeps its entry, with an empty local path.
  const auto add = [&](const std::optional<line::FilePaths>& file) {
    if (!file) return kOk;
    std::string local_path;
    RETURN_IF_ERROR(GetBackupFilePath(manifest, file->ios, backup_dir_, /*prefix=*/"",
                                      kIosBackupTwoLevel, local_path));
    if (local_path.empty()) data_.omissions.Add("files that the backup lacks");
    list.Add({{"android_path", Concat(kSharedStorage, file->android)}, {"local_path", local_path}});
    map << list.Drain();
    return kOk;
  };
  for (const LineData::Chat& chat : std::views::values(data_.chats)) {
    for (const LineData::Msg& msg : std::views::values(chat.messages)) {
      const line::MessageFiles files = line::FilesOf(msg, data_.account_mid, data_.omissions);
      RETURN_IF_ERROR(add(files.attachment));
      RETURN_IF_ERROR(add(files.thumbnail));
    }
  }
  map << (list.empty() ? MapWithoutList(data_.account_mid) : std::move(list).Finish());
  return kOk;
}

}  // namespace quendal
