#include "whatsapp/convert/RestoreiOS2AnWhatsapp.h"

#include "backup/BackupDatabase.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "sqlite/DatabaseFile.h"
#include "whatsapp/android/ConversionMark.h"
#include "whatsapp/android/MsgstoreSchema.h"
#include "whatsapp/android/ThumbTemplates.h"
#include "whatsapp/convert/DriverSteps.h"
#include "whatsapp/ios/BackupStores.h"
#include "whatsapp/ios/SharedPreferences.h"
#include "whatsapp/ios/reader/CallHistory.h"

namespace quendal {
namespace {

// Type 15 is what the app shows for a deleted message.
constexpr char kMarkEmptyTexts[] =
    "UPDATE message SET message_type = 15, view_mode = 8, origin = 1, status = 0 "
    "WHERE message_type = 0 AND (text_data IS NULL OR text_data = '')";

constexpr char kStoreIdentifierMap[] =
    "INSERT OR REPLACE INTO props(key, value) VALUES('contact_identifier_to_chat_jid_map', ?)";

int MarkEmptyTexts(SQLite3Wrapper& db) {
  if (db.Execute(kMarkEmptyTexts) == kOk) return kOk;
  return Fail(kErrorExecute, "Sqlite error message:{%s} !!! Post-convert fix failed: {%s}",
              db.ErrorMessage(), kMarkEmptyTexts);
}

int StoreIdentifierMap(SQLite3Wrapper& db,
                       const std::unordered_map<std::string, std::string>& chats_by_identifier) {
  if (chats_by_identifier.empty()) return kOk;
  Json::Value map;
  for (const auto& [identifier, chat_jid] : chats_by_identifier) map[identifier] = chat_jid;
  Json::StreamWriterBuilder one_line;
  one_line["indentation"] = "";

  if (db.Execute(kStoreIdentifierMap, {Json::writeString(one_line, map)}) == kOk) return kOk;
  return Fail(kErrorExecute,
              "Sqlite error message:{%s} !!! Write contact_identifier map failed: {%s}",
              db.ErrorMessage(), kStoreIdentifierMap);
}

}  // namespace

IosToAndroidDriver::IosToAndroidDriver(const Edition& edition, std::string in_folder,
                                       std::string out_folder, std::string resource_folder,
                                       RestoreProgressManager& progress)
    : backup_folder_(std::move(in_folder)),
      resource_folder_(std::move(resource_folder)),
      progress_manager_(progress),
      data_manager_(backup_folder_, std::move(out_folder), edition.is_business),
      ios_db_manager_(progress, &data_manager_, /*parse_mode=*/true),
      an_db_manager_(progress, &data_manager_, edition.android_media_root, /*parse_mode=*/false) {}

int IosToAndroidDriver::_InitObjectResource() {
  static constexpr Step<IosToAndroidDriver> kSetUp[] = {
      {&IosToAndroidDriver::_InitThumbImageConfig, kOptionalStep, /*percent=*/1},
      {&IosToAndroidDriver::_InitSrcDatabase, "Initialize Src failed.", /*percent=*/2},
      {&IosToAndroidDriver::_InitDstDatabase, "Initialize Dst failed.", /*percent=*/3},
  };
  const LogScope scope;
  if (backup_folder_.empty() || data_manager_.out_folder_.empty() || resource_folder_.empty()) {
    return Fail(kErrorArgument, "in_folder, out_folder or resource_folder is empty");
  }
  RETURN_IF_ERROR(RequireThumbTemplates(resource_folder_));
  RETURN_IF_ERROR(StepRunner(progress_manager_).RunAll(*this, kSetUp));
  _InitLastOwnJabberID();
  return kOk;
}

int IosToAndroidDriver::_InitThumbImageConfig() {
  data_manager_.thumb_templates_ = LoadThumbTemplates(resource_folder_);
  return kOk;
}

int IosToAndroidDriver::_InitSrcDatabase() {
  const LogScope scope;
  if (!CheckIsFileExist(data_manager_.out_folder_)) {
    LogAt(kLogError, "output_folder %s not exists", data_manager_.out_folder_);
    return kErrorNotFound;
  }
  const char* const chat_db = data_manager_.edition().chat_db;
  const std::optional<BackupLocation> backup = LocateBackup(backup_folder_, chat_db);
  if (!backup) {
    return Fail(kErrorNotFound, "Chat database {%s} not found in {%s}", chat_db, backup_folder_);
  }

  RETURN_IF_ERROR(CheckStoreLogs(backup->folder, data_manager_.edition()));
  data_manager_.in_folder_ = backup->folder;
  data_manager_.ios_backup_folder_type_ = backup->type;
  RETURN_IF_ERROR(OpenBackupDatabase(data_manager_.src_db_, backup->database, backup->folder,
                                     {data_manager_.edition().domain, kIosChatStorePath}));
  if (backup->manifest.empty()) {
    LogAt(kLogWarning, "No %s in {%s}: no media file can be found", ios_manifest_filename,
          backup_folder_);
  } else {
    RETURN_IF_ERROR(OpenManifest(data_manager_.manifest_db_, backup->manifest));
  }
  return _GetNeedDealMessageCount(data_manager_, "SELECT COUNT(*) AS count FROM ZWAMESSAGE");
}

int IosToAndroidDriver::_InitDstDatabase() {
  const LogScope scope;
  const std::string path = JoinPath(data_manager_.out_folder_, android_whatsapp_filename);
  RETURN_IF_ERROR(CheckHoldsNoTable(path));
  RETURN_IF_ERROR(StartDatabase(path));
  RETURN_IF_ERROR(data_manager_.dst_db_.OpenTarget(UnfinishedPath(path)));
  return data_manager_.dst_db_.ExecuteAll(MsgstoreSchema(data_manager_.is_business_));
}

// The history is worth converting without the owner's id, so nothing here ends the job.
void IosToAndroidDriver::_InitLastOwnJabberID() {
  const LogScope scope;
  const auto preferences = LocateBackup(backup_folder_, data_manager_.edition().shared_plist);
  if (!preferences) {
    LogAt(kLogInfo, "%s.plist does not exist",
          data_manager_.is_business_ ? kWhatsAppBusinessGroup : kWhatsAppGroup);
    return;
  }
  data_manager_.own_jid_ = OwnJidIn(preferences->database);
  if (data_manager_.own_jid_.empty()) LogAt(kLogInfo, "last own jabber id is empty");
}

int IosToAndroidDriver::_RunRestore(char*& result, int& result_len) {
  const LogScope scope;
  StepRunner steps(progress_manager_);
  RETURN_IF_ERROR(steps.Run([&] { return ios_db_manager_.Parser(); }, "Parser failed."));
  RETURN_IF_ERROR(ConvertPages(
      data_manager_, steps, [&] { return ios_db_manager_.ParserProtectedWithoutProgress(); },
      [&] { return an_db_manager_.ConvertProtected(); }));
  RETURN_IF_ERROR(steps.Run([&] { return an_db_manager_.Convert(); }, "Convert failed."));

  SQLite3Wrapper& target = data_manager_.dst_db_;
  RETURN_IF_ERROR(MarkEmptyTexts(target));
  RETURN_IF_ERROR(StoreIdentifierMap(target, data_manager_.contact_identifier_to_chat_jid_));
  CountCallsWithoutMessage(data_manager_.src_db_, data_manager_.in_folder_, data_manager_.edition(),
                           data_manager_.left_out_);
  data_manager_.left_out_.LogSummary();
  RETURN_IF_ERROR(MarkFinishedConversion(target));
  const std::string store = JoinPath(data_manager_.out_folder_, android_whatsapp_filename);
  return FinishConversion(data_manager_, {&store, 1}, progress_manager_, result, result_len);
}

}  // namespace quendal
