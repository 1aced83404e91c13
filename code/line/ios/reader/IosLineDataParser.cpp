#include "line/ios/reader/IosLineDataParser.h"

#include "backup/BackupDatabase.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/TimeUtil.h"
#include "line/model/LineKinds.h"
#include "line/model/LinePaths.h"
#include "plist/Plist.h"

namespace quendal {
namespace {

// Empty when the preferences cannot be read or name no account.
std::string _GetAccountMid(const std::string& preferences_path) {
  PlistValue preferences;
  try {
    Plist::readSmallPlist(preferences_path, preferences);
  } catch (const Plist::Error& error) {
    LogWarning("Read plist {%s} failed, error message: {%s}", preferences_path, error.what());
  }
  const auto* entries = Plist::As<PlistDictionary>(&preferences);
  const auto* mid = entries != nullptr ? Plist::Find<std::string>(*entries, "mid") : nullptr;
  return mid != nullptr ? *mid : std::string();
}

}  // namespace

int IosLineDataParser::Init() {
  StoreFiles line_db;
  StoreFiles group_db;
  RETURN_IF_ERROR(_GetLineDbPath(line_db, group_db));
  RETURN_IF_ERROR(line_db_.OpenSourceWithWal(line_db.path, line_db.wal, /*role=*/""));
  return group_db_.OpenSourceWithWal(group_db.path, group_db.wal, /*role=*/"");
}

int IosLineDataParser::Parse() {
  using Self = IosLineDataParser;
  static constexpr ReadStep<Self> kSteps[] = {
      {&Self::_GetChat, "chat", Chats, /*percent=*/6},
      {&Self::_GetUser, "user", Users, /*percent=*/8},
      {&Self::_GetMessage, "message", Messages, /*percent=*/33},
      {&Self::_GetGroup, "group", Groups},
  };
  for (const auto& step : kSteps) RETURN_IF_ERROR(Run(step));
  return kOk;
}

int IosLineDataParser::_GetLineDbPath(StoreFiles& line_db, StoreFiles& group_db) {
  const std::string manifest_path = JoinPath(in_dir_, ios_manifest_filename);
  if (!CheckIsFileExist(manifest_path)) {
    return Fail(kErrorNotFound, "File {%s} not exist.", manifest_path);
  }
  // Something other than a file is refused in the words of every open, and counts as missing.
  SQLite3Wrapper manifest;
  if (const int code = OpenManifest(manifest, manifest_path, /*role=*/""); code != kOk) {
    return IsRegularFile(manifest_path) ? code : kErrorNotFound;
  }

  std::string preferences_path;
  RETURN_IF_ERROR(GetBackupFilePath(manifest, kIosLinePreferencesPath, in_dir_, /*prefix=*/"",
                                    kIosBackupTwoLevel, preferences_path));
  if (preferences_path.empty()) {
    return Fail(kErrorQuery, "The backup {%s} holds no LINE: it does not list {%s}", in_dir_,
                kIosLinePreferencesPath);
  }
  // Without the account the stores cannot be found, as their folder is named after it.
  data_.account_mid = _GetAccountMid(preferences_path);
  if (data_.account_mid.empty() && !IsRegularFile(preferences_path) &&
      IsRegularFile(GetBackupFilePath(in_dir_, GetFileName(preferences_path), kIosBackupFlat))) {
    return Fail(kErrorQuery,
                "The backup {%s} is in the flat layout, all its files in one folder: the job reads "
                "a backup as the phone's backup writes it, each file in the folder named by the "
                "first two characters of its id",
                in_dir_);
  }
  if (data_.account_mid.empty()) {
    return Fail(kErrorQuery,
                "LINE's preferences {%s} are missing, no regular file, or name no account (mid)",
                preferences_path);
  }

  const auto find_store = [&](std::string_view name, StoreFiles& files) {
    const std::string store = line::IosStorePath(data_.account_mid, name);
    RETURN_IF_ERROR(_FindFile(manifest, store, files.path));
    return FindListedWal(manifest, GetFileName(files.path), in_dir_, files.wal);
  };
  RETURN_IF_ERROR(find_store(kLineMsgDatabaseFileName, line_db));
  return find_store(kLineGroupDatabaseFileName, group_db);
}

int IosLineDataParser::_FindFile(SQLite3Wrapper& manifest, std::string_view relative_path,
                                 std::string& path) const {
  RETURN_IF_ERROR(
      GetBackupFilePath(manifest, relative_path, in_dir_, /*prefix=*/"", kIosBackupTwoLevel, path));
  return path.empty() ? Fail(kErrorQuery, "The backup does not list {%s}", relative_path) : kOk;
}

LineData::ChatType IosLineDataParser::_ConvertChatType(int64_t ios_type) {
  using enum LineData::ChatType;
  if (ios_type == line::kIosChatOwn) return Own;
  return ios_type == line::kIosChatGroup ? Group : Single;
}

LineData::MsgStatusType IosLineDataParser::_ConvertMsgStatusType(int64_t send_status) {
  using enum LineData::MsgStatusType;
  if (send_status == 0) return IosStatusZero;
  return line::IsSentStatus(send_status) ? Sent : Default;
}

int64_t IosLineDataParser::_ConvertUnixTimestampToAn(double ios_seconds, bool in_seconds) {
  return in_seconds ? TruncateToInt64(ios_seconds + kIosEpochOffset)
                    : ConvertTimestampIos2Android(ios_seconds);
}

}  // namespace quendal
