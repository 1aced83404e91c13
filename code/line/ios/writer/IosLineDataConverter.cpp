#include "line/ios/writer/IosLineDataConverter.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "coredata/Store.h"
#include "line/ios/LineStoreSchema.h"
#include "line/model/LinePaths.h"

namespace quendal {
namespace {

// The files that SQLite keeps beside a store.
constexpr std::string_view kCompanions[] = {"wal", "shm"};

// The empty file that goes into the backup as each store's companion.
std::string EmptyCompanionPath(std::string_view out_dir, std::string_view companion) {
  return JoinPath(out_dir, Concat(companion, "-empty"));
}

// Whether the empty file that an earlier result lists stands there already. Written anew, it would
// be missing for a moment.
bool IsEmptyFileOfItsOwn(const std::string& path) {
  struct stat status;
  return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && status.st_size == 0 &&
         status.st_nlink == 1;
}

// An unfinished store is of no use, so only Complete waits for the disk. A cache of 16 MiB keeps at
// hand the end of each chat's part of the index.
int SetUp(SQLite3Wrapper& store, std::span<const std::string_view> schema) {
  RETURN_IF_ERROR(store.Execute("PRAGMA synchronous = OFF; PRAGMA cache_size = -16384"));
  return store.ExecuteAll(schema);
}

// Closed, it leaves no journal beside it, and can take its name.
int Complete(SQLite3Wrapper& store) {
  RETURN_IF_ERROR(store.Execute("PRAGMA synchronous = NORMAL"));
  RETURN_IF_ERROR(store.Checkpoint());
  store.CloseDB();
  return kOk;
}

}  // namespace

IosLineDataConverter::IosLineDataConverter(LineData& data, std::string_view out_dir,
                                           const RestoreProgressManager& progress)
    : LineDataConverter(data, progress, out_dir),
      msg_db_path_(JoinPath(out_dir, kLineMsgDatabaseFileName)),
      group_db_path_(JoinPath(out_dir, kLineGroupDatabaseFileName)) {}

int IosLineDataConverter::Init() {
  inited_ = false;
  msg_db_.CloseDB();
  group_db_.CloseDB();
  std::vector<std::string> empty_files;
  for (const std::string_view companion : kCompanions) {
    empty_files.push_back(EmptyCompanionPath(out_dir_, companion));
  }
  RETURN_IF_ERROR(StartResult(Stores(), empty_files));
  RETURN_IF_ERROR(
      OpenStore(msg_db_, UnfinishedPath(msg_db_path_), SQLite3Wrapper::kCreate, /*role=*/""));
  RETURN_IF_ERROR(LogIfFailed(_CreateDatabase(), "Create ios database failed!"));
  msg_primary_keys_ = InitialPrimaryKeys(line::kMessageStoreEntities);
  attachment_infos_.clear();
  inited_ = true;
  return kOk;
}

// Both, whether or not this result has a group store, so that an earlier one never stays beside it.
std::vector<std::string> IosLineDataConverter::Stores() const {
  return {msg_db_path_, group_db_path_};
}

int IosLineDataConverter::_CreateDatabase() {
  RETURN_IF_ERROR(SetUp(msg_db_, line::MessageStoreSchema()));
  if (!data_.use_unified_group) return kOk;
  // To the host, 1300 means Line.sqlite.
  return _InitGroupDb() == kOk ? kOk : kErrorExecute;
}

int IosLineDataConverter::_InitGroupDb() {
  group_db_.CloseDB();
  group_primary_keys_ = InitialPrimaryKeys(line::kGroupStoreEntities);
  RETURN_IF_ERROR(
      OpenStore(group_db_, UnfinishedPath(group_db_path_), SQLite3Wrapper::kCreate, /*role=*/""));
  return SetUp(group_db_, line::GroupStoreSchema());
}

int IosLineDataConverter::Convert() {
  using Self = IosLineDataConverter;
  static constexpr ConvertStep<Self> kTables[] = {
      {&Self::_ConvertChat, "Convert chat failed!", "Convert chat table success.", 91},
      {&Self::_ConvertUser, "Convert user failed!", "Convert user table success.", 92},
      {&Self::_ConvertGroup, "Convert group failed!", "Convert group table success.", 93},
  };
  static constexpr ConvertStep<Self> kUnifiedGroups[] = {
      {&Self::_ConvertExtraGroup, "Convert extra group failed!",
       "Convert extra group table success.", 94},
      {&Self::_ConvertMembers, "Convert extra group members failed!",
       "Convert extra group members table success.", 95},
  };
  static constexpr ConvertStep<Self> kFinish[] = {
      {&Self::_ConMetaData, "Convert metadata failed!", "Convert metadata table success.", 96},
      {&Self::_GenPrimaryKey, "Generate primary key failed!",
       "Convert Generate primary key table success.", 97},
      {&Self::_Checkpoint, "Checkpoint failed!", "Checkpoint success."},
      {&Self::_ConvertAttachmentPath, "Convert attachment path failed!",
       "Convert attachment path success."},
  };

  RETURN_IF_ERROR(CheckInited(msg_db_));
  RETURN_IF_ERROR(RunSteps<Self>(kTables));
  if (data_.use_unified_group) RETURN_IF_ERROR(RunSteps<Self>(kUnifiedGroups));
  return RunSteps<Self>(kFinish);
}

int IosLineDataConverter::_Checkpoint() {
  RETURN_IF_ERROR(Complete(msg_db_));
  return data_.use_unified_group ? Complete(group_db_) : kOk;
}

int IosLineDataConverter::_ConvertAttachmentPath() {
  RETURN_IF_ERROR(_GenLineDatabaseIosFileInfo());
  return FinishResult(
      [&](std::ostream& out) {
        line::WriteBackupFileMap(attachment_infos_, out);
        return kOk;
      },
      Stores());
}

// Each store goes with empty companions, lest it meet the log that the phone's old store left.
int IosLineDataConverter::_GenLineDatabaseIosFileInfo() {
  const auto empty_file = [&](std::string_view companion) {
    return EmptyCompanionPath(out_dir_, companion);
  };
  const auto add_store = [&](const std::string& store) {
    const std::string path = line::IosStorePath(data_.account_mid, GetFileName(store));
    attachment_infos_.push_back({"", path, kIosLineGroupDomain, store});
    for (const std::string_view companion : kCompanions) {
      attachment_infos_.push_back(
          {"", Concat(path, "-", companion), kIosLineGroupDomain, empty_file(companion)});
    }
  };

  for (const std::string_view companion : kCompanions) {
    if (IsEmptyFileOfItsOwn(empty_file(companion)) || WriteWholeFile(empty_file(companion), "")) {
      continue;
    }
    return Fail(kErrorCreateWal, "Touch empty %s file {%s} failed! Error message: {%s}", companion,
                empty_file(companion), std::generic_category().message(errno));
  }
  add_store(msg_db_path_);
  if (data_.use_unified_group) add_store(group_db_path_);
  return kOk;
}

}  // namespace quendal
