// What the merge opens and reads before it touches a store.

#include <filesystem>
#include <string_view>
#include <vector>

#include "backup/BackupLayout.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "sqlite/DatabaseFile.h"
#include "sqlite/SqliteUtil.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/ios/BackupStores.h"
#include "whatsapp/merge/ios/MergeControlToIOS.h"
#include "whatsapp/merge/ios/PhoneQueries.h"
#include "whatsapp/merge/ios/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardIOS;

constexpr int kPercentAfterSetUp = 3;

std::string BackupPath(std::string_view backup_folder, std::string_view file_id) {
  return GetBackupFilePath(backup_folder, file_id, kIosBackupTwoLevel);
}

std::string TransferPath(std::string_view out_folder, std::string_view file_id) {
  return GetBackupFilePath(out_folder, file_id, kIosBackupFlat);
}

// A file that merely cannot be reached is not missing, and opening it will say why.
bool IsMissing(const std::string& path) {
  std::error_code error;
  return std::filesystem::status(path, error).type() == std::filesystem::file_type::not_found;
}

// A conversion writes its stores under other names and gives them theirs last; one that an older
// version stopped left its chat store under its name, without the counters that come last.
int RequireFinishedConversion(const std::string& store) {
  if (IsLeftUnfinished(store)) {
    return Fail(kErrorOpenDatabase,
                "Transfer DB {%s} is missing: the conversion into that folder did not finish. "
                "Convert again, then merge.",
                store);
  }
  if (IsMissing(store)) return kOk;  // Opening it says so.
  SQLite3Wrapper db;
  RETURN_IF_ERROR(db.OpenSource(store, "Transfer"));
  int64_t counters = 0;
  RETURN_IF_ERROR(db.QueryInt("SELECT count(*) FROM Z_PRIMARYKEY", {}, counters));
  if (counters > 0) return kOk;
  return Fail(kErrorOpenDatabase,
              "Transfer DB {%s} is no finished conversion: Z_PRIMARYKEY is empty. Empty the "
              "folder, convert again, then merge.",
              store);
}

const char* NameOf(const Edition& edition) {
  return edition.is_business ? "WhatsApp Business" : "WhatsApp";
}

// Why a backup lacks the chat store of `edition`, where the folder shows it; the store that cannot
// be opened would tell only that.
int RefuseAnotherKindOfBackup(std::string_view folder, const Edition& edition) {
  if (!IsMissing(BackupPath(folder, edition.chat_db))) return kOk;
  const Edition& other = EditionOf(!edition.is_business);
  if (!IsMissing(BackupPath(folder, other.chat_db))) {
    return Fail(kErrorOpenDatabase,
                "The backup {%s} holds the chats of %s, not of %s: give --business for WhatsApp "
                "Business and leave it out for WhatsApp, as the phone has it",
                folder, NameOf(other), NameOf(edition));
  }
  if (!IsMissing(TransferPath(folder, edition.chat_db))) {
    return Fail(kErrorOpenDatabase,
                "The backup {%s} is in the flat layout, all its files in one folder: the merge "
                "reads a backup as the phone's backup writes it, each file in the folder named by "
                "the first two characters of its id",
                folder);
  }
  if (!IsMissing(JoinPath(JoinPath(folder, kWhatsAppDatabaseFolder), android_whatsapp_filename))) {
    return Fail(kErrorOpenDatabase,
                "The folder {%s} holds an Android phone's app data, not the backup of an iPhone",
                folder);
  }
  return kOk;
}

// A conversion of the other app leaves its own chat store, and none of this one's.
int RefuseConversionOfTheOtherApp(std::string_view out_folder, const Edition& edition) {
  const Edition& other = EditionOf(!edition.is_business);
  if (!IsMissing(TransferPath(out_folder, edition.chat_db)) ||
      IsMissing(TransferPath(out_folder, other.chat_db))) {
    return kOk;
  }
  return Fail(kErrorOpenDatabase,
              "The folder {%s} holds a conversion of %s, not of %s: convert the history of the "
              "phone's own app into it, then merge",
              out_folder, NameOf(other), NameOf(edition));
}

// The older converter writes its labels' links to chats without the column in which the merge
// names the chat, so the merge would fail at them, when all else is read.
int RefuseOlderLabelStore(const std::string& labels) {
  SQLite3Wrapper db;
  RETURN_IF_ERROR(db.OpenSource(labels, "Transfer"));
  bool has_table = false;
  bool has_column = false;
  RETURN_IF_ERROR(db.ForEachRow("SELECT name FROM pragma_table_info('ZWASMBLABELEDENTITYPROXY')",
                                [&](const ResultRow& row) {
                                  has_table = true;
                                  has_column |= row["name"].TextView() == "ZCONTACTJID";
                                }));
  if (!has_table || has_column) return kOk;  // Any other lack is told where it is met.
  return Fail(kErrorPrepare,
              "{%s} has no column ZCONTACTJID in ZWASMBLABELEDENTITYPROXY: it is in the older "
              "layout that an older converter writes. Convert with android-to-ios --business, then "
              "merge.",
              labels);
}

// The merge reads the conversion's chat store before it writes it, and opens the others only after
// it has written into the chat store, so each is checked first.
int CheckTransferJournals(std::string_view out_folder, const Edition& edition) {
  for (const char* file_id : {edition.chat_db, edition.call_history_db,
                              edition.is_business ? ios_whatsapp_business_label_db : nullptr}) {
    if (file_id != nullptr) RETURN_IF_ERROR(CheckJournals(TransferPath(out_folder, file_id)));
  }
  return kOk;
}

int OpenSideStore(StorePair& store, std::string_view backup_folder, std::string_view out_folder,
                  std::string_view file_id, DeviceFile device_file, LocatedText backup_line) {
  RETURN_IF_ERROR(store.OpenBackup(BackupPath(backup_folder, file_id), backup_folder, device_file,
                                   backup_line));
  RETURN_IF_ERROR(store.OpenTransfer(TransferPath(out_folder, file_id)));
  return store.ReadLastKeys();
}

}  // namespace

int MergeControlToIOS::InitWork(std::string_view backup_folder, std::string_view out_folder) {
  return Logged([&] {
    progress_.ReportPercent(0);
    const std::string backup = BackupPath(backup_folder, edition_.chat_db);
    const std::string transfer = TransferPath(out_folder, edition_.chat_db);
    backup_folder_ = backup_folder;
    out_folder_ = out_folder;
    RETURN_IF_ERROR(CheckTransferJournals(out_folder, edition_));
    RETURN_IF_ERROR(CheckStoreLogs(backup_folder, edition_));
    RETURN_IF_ERROR(RefuseAnotherKindOfBackup(backup_folder, edition_));

    RETURN_IF_ERROR(chat_store_.OpenBackup(
        backup, backup_folder, {edition_.domain, kIosChatStorePath}, "iOS Backup Full Path:[%s]"));
    RETURN_IF_ERROR(OpenManifest());
    // This app's conversion that did not finish is told as such, even beside the other app's.
    RETURN_IF_ERROR(RequireFinishedConversion(transfer));
    RETURN_IF_ERROR(RefuseConversionOfTheOtherApp(out_folder, edition_));
    if (edition_.is_business && IsOnBothSides(ios_whatsapp_business_label_db)) {
      RETURN_IF_ERROR(
          RefuseOlderLabelStore(TransferPath(out_folder, ios_whatsapp_business_label_db)));
    }
    RETURN_IF_ERROR(chat_store_.OpenTransfer(transfer));
    RETURN_IF_ERROR(MessageQueryOf(chat_store_.backup, message_query_));
    RETURN_IF_ERROR(MediaQueryOf(chat_store_.backup, media_query_));
    RETURN_IF_ERROR(DataItemQueryOf(chat_store_.backup, data_item_query_));
    // That of a data item reads a stand-in for each column that the store lacks.
    std::vector<std::string_view> queries(std::begin(kPhoneQueries), std::end(kPhoneQueries));
    queries.insert(queries.end(), {message_query_, media_query_});
    RETURN_IF_ERROR(RequireColumnsOf(chat_store_.backup, chat_store_.transfer, queries));
    RETURN_IF_ERROR(chat_store_.ReadLastKeys());
    RETURN_IF_ERROR(LogIfFailed(
        chat_store_.backup.QueryInt("SELECT COUNT(*) FROM ZWAMESSAGE", {}, backup_message_count_),
        "Get Last Backup Message ID Failed!!!"));
    const int code = GetPrimaryKeyValue();
    progress_.ReportPercent(kPercentAfterSetUp);
    return code;
  });
}

int MergeControlToIOS::InitLabelsWork(std::string_view backup_folder, std::string_view out_folder) {
  return Logged([&] {
    RETURN_IF_ERROR(OpenSideStore(
        label_store_, backup_folder, out_folder, ios_whatsapp_business_label_db,
        {kWhatsAppBusinessDomain, kIosLabelStorePath}, "iOS Labels Backup Full Path:[%s]"));
    return GetLabelsPrimaryKeyValue();
  });
}

int MergeControlToIOS::InitCallHistoryWork(std::string_view backup_folder,
                                           std::string_view out_folder) {
  return Logged([&] {
    RETURN_IF_ERROR(OpenSideStore(call_store_, backup_folder, out_folder, edition_.call_history_db,
                                  {edition_.domain, kIosCallHistoryStorePath},
                                  "iOS CallHistory Backup Full Path:[%s]"));
    return GetCallHistoryPrimaryKeyValue();
  });
}

bool MergeControlToIOS::IsOnBothSides(std::string_view file_id) const {
  return !IsMissing(BackupPath(backup_folder_, file_id)) &&
         !IsMissing(TransferPath(out_folder_, file_id));
}

int MergeControlToIOS::OpenManifest() {
  RETURN_IF_ERROR(
      quendal::OpenManifest(manifest_, JoinPath(backup_folder_, ios_manifest_filename)));
  Log(kLogInfo, "Manifest Full Path:[%s]", manifest_.path);
  return kOk;
}

}  // namespace quendal
