/*
 * Runs a whole conversion for either app: the two exported functions differ only in the Variant
 * they pass to Convert. Convert checks the folders, fills gWhatsAppData afresh and lets RunSteps
 * write messages, groups, labels, the file list and the final fix-up in that order. Conclude then
 * decides between stopped, failed and done, and only in the last case do the stores get their
 * final names. The file list stays in a PendingResult until all of this has succeeded, so the
 * caller's result is untouched on failure.
 */
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

#include <cstdlib>
#include <utility>

#include "common/FileUtil.h"
#include "common/LogFolder.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/model/OlderNames.h"
#include "whatsapp/older/to_ios/AnBatches.h"
#include "whatsapp/older/to_ios/IosChats.h"
#include "whatsapp/older/to_ios/IosFileList.h"
#include "whatsapp/older/to_ios/IosFixUp.h"
#include "whatsapp/older/to_ios/IosStore.h"
#include "whatsapp/older/to_ios/Labels.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

// Progress on a scale of 100, reported when a step is done. The values must rise in the order of
// RunSteps. Labels have no value of their own and fall between 74 and 75.
enum Percent {
  kAfterMessages = 70,
  kAfterGroups = 72,
  kAfterMembers = 74,
  kAfterFileList = 75,
  kAfterFixUp = 90,
};

// All that differs between the two apps: which stores and paths are used, and who builds the file
// list.
struct Variant {
  bool business;
  int (*list_files)(char*& result, int& result_len);
  SourceLocation entry;  // The log speaks in that function's name.
};

// The list of files while the conversion may still fail.
struct PendingResult {
  // Frees the list if a later step fails or the run is stopped. After success the pointer has been
  // handed over and is null, which free accepts.
  ~PendingResult() { std::free(text); }

  char* text = nullptr;
  int length = 0;
};

// Works on the chat database under its unfinished name, after the messages have been written.
// Groups come before their members.
int WriteGroups(bool business) {
  SQLite3Wrapper db;
  RETURN_IF_ERROR(OpenDatabase(UnfinishedChatDatabasePath(business), db));
  // The primary key table is tested up front, so a database without it fails before a group is
  // written.
  if (!HasTable(db, kIOSTableNamePrimaryKey)) {
    Log(kLogError, "Z_PRIMARYKEY table not exists!");
    return kErrorPrepare;
  }
  RETURN_IF_ERROR(GenerateIOSGroupInfoDatabase(db));
  ReportPercentAnToIos(kAfterGroups);
  RETURN_IF_ERROR(GenerateIOSGroupMemberDatabase(db));
  ReportPercentAnToIos(kAfterMembers);
  return kOk;
}

int WriteLabels() {
  DbOneTableData labels;
  AnLabelLinks links;
  RETURN_IF_ERROR(GetAnLabelData(labels, links));
  return GenerateIOSLabelDatabase(labels, links);
}

// The first failure ends the run, and the steps after it are skipped. The order matters: the
// stores must exist before groups are added to them, and the summary of what was left out is
// logged only when every step has gone through.
int RunSteps(const Variant& variant, PendingResult& files) {
  RETURN_IF_ERROR(CheckStoreJournals(variant.business));
  RETURN_IF_ERROR(GetAnChatListEx(variant.business));
  ReportPercentAnToIos(kAfterMessages);
  RETURN_IF_ERROR(WriteGroups(variant.business));
  // Only the business app has a label database.
  if (variant.business) RETURN_IF_ERROR(WriteLabels());
  RETURN_IF_ERROR(CreateEmptyWalFile(IosChatDatabasePath(variant.business)));
  RETURN_IF_ERROR(variant.list_files(files.text, files.length));
  ReportPercentAnToIos(kAfterFileList);
  RETURN_IF_ERROR(UptdateIOSWhatsAppTable(variant.business));
  ReportPercentAnToIos(kAfterFixUp);
  gWhatsAppData.left_out.LogSummary(variant.entry);
  return kOk;
}

// A stop request counts for more than the steps' code, so the stores take their names only after
// the last test for one. After a failure the model stays as it is.
int Conclude(int code, const Variant& variant) {
  // The flag is tested as well as the code, because a stop may be requested after the last step
  // that looks for it. Even a run whose steps all returned 0 then ends as stopped, and its stores
  // keep their unfinished names.
  const bool stopped = code == kErrorStopped || IsStopRequested();
  if (!stopped) {
    RETURN_IF_ERROR(LogCode(code, variant.entry));
    RETURN_IF_ERROR(LogCode(FinishStores(variant.business), variant.entry));
  }
  // Reached after success and after a stop, but not after a failure, which has returned above.
  ClearAllData();
  return stopped ? kErrorStopped : kOk;
}

int Convert(const Variant& variant, const std::string& android_folder,
            const std::string& output_folder, char*& result, int& result_len,
            const RestoreProgressManager& progress) noexcept {
  // A host calls this directly too: its lines would land in what it only reads.
  if (LogLiesIn({android_folder.c_str(), nullptr})) return kErrorArgument;
  // The function is noexcept, so an exception that got out would end the process; here it becomes
  // a return code.
  return CatchExceptions([&] {
    LogAt(kLogInfo, {"Enter...", variant.entry});
    if (android_folder.empty() || output_folder.empty()) {
      return Fail(kErrorArgument,
                  {"The Android folder or the output folder is not given", variant.entry});
    }
    // Tested before the model is replaced and before any step can write.
    RETURN_IF_ERROR(RefuseWritingInto(output_folder, android_folder));
    // Declared outside the lambda so that it outlives the steps and is still there when the last
    // report has been made.
    PendingResult files;
    RETURN_IF_ERROR(BetweenFirstAndLastReport(progress, [&] {
      // Assigning a whole new model drops whatever an earlier failed run has left behind.
      gWhatsAppData = {
          .android_folder = android_folder, .output_folder = output_folder, .progress = &progress};
      is_whatsapp_business = variant.business;
      return Conclude(RunSteps(variant, files), variant);
    }));
    LogAt(kLogInfo, {"End...", variant.entry});
    // The exchange passes ownership to the caller and leaves null for the destructor; without it
    // the caller would get a freed block.
    result = std::exchange(files.text, nullptr);
    result_len = files.length;
    return kOk;
  });
}

}  // namespace
}  // namespace quendal

int WhatsAppAndroidToIOSEx(const std::string& android_folder, const std::string& output_folder,
                           char*& result, int& result_len,
                           const quendal::RestoreProgressManager& progress) noexcept {
  const quendal::Variant variant{.business = false,
                                 .list_files = quendal::GenerateIOSMediaJsonData,
                                 .entry = quendal::SourceLocation::current()};
  return Convert(variant, android_folder, output_folder, result, result_len, progress);
}

int WhatsAppBusinessAndroidToIOSEx(const std::string& android_folder,
                                   const std::string& output_folder, char*& result, int& result_len,
                                   const quendal::RestoreProgressManager& progress) noexcept {
  const quendal::Variant variant{.business = true,
                                 .list_files = quendal::GenerateBusinessIOSMediaJsonData,
                                 .entry = quendal::SourceLocation::current()};
  return Convert(variant, android_folder, output_folder, result, result_len, progress);
}
