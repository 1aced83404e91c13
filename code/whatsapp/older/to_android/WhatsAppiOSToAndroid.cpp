#include "whatsapp/older/to_android/WhatsAppiOSToAndroid.h"

#include "backup/BackupDatabase.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/LogFolder.h"
#include "common/RestoreCommon.h"
#include "sqlite/DatabaseFile.h"
#include "whatsapp/android/CallLogPlist.h"
#include "whatsapp/android/ConversionMark.h"
#include "whatsapp/android/ThumbTemplates.h"
#include "whatsapp/ios/BackupStores.h"
#include "whatsapp/ios/reader/CallHistory.h"
#include "whatsapp/model/Edition.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/to_android/Labels.h"
#include "whatsapp/older/to_android/MessageLoop.h"
#include "whatsapp/older/to_android/OlderSchema.h"
#include "whatsapp/older/to_android/Steps.h"

namespace quendal::older_to_android {
namespace {

// Keys arrive in no order, so the index of `messages` is written all over.
constexpr char kRoomForIndex[] = "PRAGMA cache_size = -131072";

struct Folders {
  const std::string& backup;
  const std::string& output;
  const std::string& templates;
};

// One run.
class Conversion {
 public:
  Conversion(const Edition& edition, Folders folders, const RestoreProgressManager& progress)
      : edition_(edition), folders_(folders), progress_(progress) {}

  int Run(char*& result, int& result_len) {
    RETURN_IF_ERROR(OpenBackup());
    RETURN_IF_ERROR(CreateTarget());
    InitThumbImageConfig(lookups_.templates, folders_.templates);
    Report(/*percent=*/2);

    RETURN_IF_ERROR(android_.InTransaction([&] {
      RETURN_IF_ERROR(WriteRows());
      return MarkFinishedConversion(android_);
    }));
    // Calls are carried by their call messages alone.
    LeftOut calls;
    CountCallsWithoutMessage(ios_, backup_.folder, edition_, calls);
    calls.LogSummary();
    RETURN_IF_ERROR(android_.Checkpoint());
    android_.CloseDB();
    RETURN_IF_ERROR(FinishDatabase(TargetPath()));
    std::move(media_).PackageFilePairs(result, result_len);
    return kOk;
  }

 private:
  int OpenBackup() {
    if (folders_.backup.empty() || folders_.output.empty() || folders_.templates.empty()) {
      return Fail(kErrorArgument, "The backup, output or template folder is empty");
    }
    RETURN_IF_ERROR(RequireThumbTemplates(folders_.templates));
    RETURN_IF_ERROR(RefuseWritingInto(folders_.output, folders_.backup));
    const std::optional<BackupLocation> found = LocateBackup(folders_.backup, edition_.chat_db);
    if (!found) {
      return Fail(kErrorNotFound, "Chat database {%s} not found in {%s}", edition_.chat_db,
                  folders_.backup);
    }
    if (!CheckIsFileExist(folders_.output)) {
      LogAt(kLogError, "output_folder %s not exists", folders_.output);
      return kErrorNotFound;
    }

    backup_ = *found;
    RETURN_IF_ERROR(CheckStoreLogs(backup_.folder, edition_));
    RETURN_IF_ERROR(OpenBackupDatabase(ios_, backup_.database, backup_.folder,
                                       {edition_.domain, kIosChatStorePath}, "ios whatsapp"));
    if (!backup_.manifest.empty()) return OpenManifest(manifest_, backup_.manifest, "ios manifest");
    LogAt(kLogWarning, "No %s in {%s}: no media file can be found", ios_manifest_filename,
          folders_.backup);
    return kOk;
  }

  std::string TargetPath() const { return JoinPath(folders_.output, android_whatsapp_filename); }

  int CreateTarget() {
    const std::string path = TargetPath();
    // A link is no earlier result, and the finished database replaces it.
    if (!IsLink(path) && HoldsData(path)) {
      return Fail(kErrorSetUpTarget, "{%s} exists already", path);
    }

    RETURN_IF_ERROR(StartDatabase(path));
    RETURN_IF_ERROR(android_.OpenTarget(UnfinishedPath(path)));
    if (CreateOlderLayout(android_) == kOk) return android_.Execute(kRoomForIndex);
    LogAt(kLogError, "android whatsapp db {%s} init failed!! Sqlite3 error message:{%s}", path,
          android_.ErrorMessage());
    return kErrorSetUpTarget;
  }

  int WriteRows() {
    IosChatMapVec& chats = lookups_.chats;
    GroupMemberChangeMap changes;  // This layout has no column for what they would tell.

    RETURN_IF_ERROR(
        Conclude(ConvertChatSession(ios_, android_, chats, jid_ids_), "convert chat", 10));
    RETURN_IF_ERROR(Conclude(ConvertGroupTable(ios_, android_, chats), "convert group", 15));
    RETURN_IF_ERROR(Conclude(GetiOSGroupMember(ios_, lookups_.members), "get group member", 20));
    RETURN_IF_ERROR(Conclude(GetiOSGroupMemeberChangeInfo(ios_, changes), "get group change", 25));
    RETURN_IF_ERROR(Conclude(ConvertGroupPaticipantsHistory(ios_, android_),
                             "convert group paticipants history", 30));
    if (edition_.is_business) {
      RETURN_IF_ERROR(
          Conclude(ConvertLabels(ios_, android_, folders_.backup), "convert label", 35));
    }
    RETURN_IF_ERROR(
        Conclude(ConvertMessageExtend(ios_, android_, lookups_, media_, jid_ids_, progress_),
                 "convert message", 80));

    if (chats.empty()) chats.emplace_back();
    RETURN_IF_ERROR(
        Conclude(UpdateChatRecord(android_, chats.front(), jid_ids_), "update chat", 85));
    Report(/*percent=*/90);
    return Conclude(DelectInvalidChatRecord(android_), "update chat", 95);
  }

  // Reports `percent` after a step that returned 0, and logs the failure of any other.
  int Conclude(int code, const char* step, int percent,
               SourceLocation where = SourceLocation::current()) const {
    if (code == kOk) {
      Report(percent);
    } else {
      Log(kLogError, "Fail %s, at line %d, ios whatsapp db %s, android whatsapp db %s\n", step,
          where.line(), ios_.ErrorMessage(), android_.ErrorMessage());
    }
    return code;
  }

  void Report(int percent) const { RestoreProgressingIosToAn(progress_, percent); }

  const Edition& edition_;
  const Folders folders_;
  const RestoreProgressManager& progress_;
  BackupLocation backup_;
  SQLite3Wrapper ios_;
  SQLite3Wrapper manifest_;
  SQLite3Wrapper android_;
  Lookups lookups_{.is_business = edition_.is_business};
  AndroidJidIdMap jid_ids_;
  BackupMedia media_{backup_, manifest_, edition_.android_media_root};
};

int Convert(const char* name, const Edition& edition, Folders folders, char*& result,
            int& result_len, const RestoreProgressManager& progress) noexcept {
  // A host calls this directly too: its lines would land in what it only reads.
  if (LogLiesIn({folders.backup.c_str(), nullptr})) return kErrorArgument;
  return CatchExceptions([&] {
    Log(kLogInfo, "Enter %s", name);
    RETURN_IF_ERROR(BetweenFirstAndLastReport(
        progress, [&] { return Conversion(edition, folders, progress).Run(result, result_len); }));
    Log(kLogInfo, "End %s, return %d", name, kOk);
    return kOk;
  });
}

}  // namespace
}  // namespace quendal::older_to_android

using namespace quendal;

int WhatsAppiOSToAndroid(const std::string& backup_folder, const std::string& output_folder,
                         const std::string& template_folder, const std::string& /*unused*/,
                         char*& result, int& result_len, const RestoreProgressManager& progress) {
  return older_to_android::Convert(__func__, kWhatsApp,
                                   {backup_folder, output_folder, template_folder}, result,
                                   result_len, progress);
}

int WhatsAppBusinessiOSToAndroid(const std::string& backup_folder, const std::string& output_folder,
                                 const std::string& template_folder, const std::string& /*unused*/,
                                 char*& result, int& result_len,
                                 const RestoreProgressManager& progress) {
  return older_to_android::Convert(__func__, kWhatsAppBusiness,
                                   {backup_folder, output_folder, template_folder}, result,
                                   result_len, progress);
}

int ConvertCallsLog(const std::string& path, const older_to_android::AndroidJidIdMap& jid_ids,
                    SQLite3Wrapper& android) {
  const auto row_id_of = [&](const std::string& jid) {
    return jid_ids.contains(jid) ? jid_ids.at(jid) : 0;
  };
  return CatchExceptions([&] {
    return older_to_android::Framed([&] { return ImportCallLogPlist(path, row_id_of, android); });
  });
}
