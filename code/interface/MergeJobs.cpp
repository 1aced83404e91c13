// MergeDatabase and MergeBusinessDatabase.

#include "interface/JobFrame.h"
#include "whatsapp/merge/android/MergeControlToAndroid.h"
#include "whatsapp/merge/ios/MergeControlToIOS.h"
#include "whatsapp/model/ContactId.h"

namespace quendal {
namespace {

// Runs the personal and the Business merge through the same code, which differs only in a flag
// fixed at compile time and passed on to the merge classes. RunLongJob calls Dispatch, which
// checks the two folders that both directions need and then chooses by type; the Android direction
// has further checks of its own. The merge reads backup_folder and changes the databases that an
// earlier conversion left in out_folder, so that conversion has to come first.
int MergeIntoIos(bool is_personal, QnRestoreParams& params, RestoreProgressManager& progress) {
  MergeControlToIOS merge(params.backup_folder, params.out_folder, params.result_data,
                          params.result_len, is_personal, progress);
  return merge.MergeIosDatabase();
}

int MergeIntoAndroid(bool is_personal, QnRestoreParams& params, RestoreProgressManager& progress) {
  if (IsMissing(params.account)) return Fail(kErrorAccount, "The Account is Empty");
  // Digits alone are accepted: a leading plus or a part from the at sign on is refused with
  // kErrorAccount, the same code as for no account, while a bad resource folder gives
  // kErrorArgument.
  if (!IsAccountNumber(params.account)) {
    return Fail(kErrorAccount,
                "The account {%s} is not a number alone: give the digits of the owner's number, "
                "without a plus, spaces or a server part",
                params.account);
  }
  if (IsMissing(params.resource_folder)) {
    return Fail(kErrorArgument, "The resource folder is NULL or empty");
  }
  // The merge builds no record from the templates, but a folder that is not there is a mistake.
  if (!IsFolder(params.resource_folder)) {
    return Fail(kErrorArgument,
                "The resource folder {%s} is no folder: give the folder of templates that comes "
                "with the library",
                params.resource_folder);
  }
  MergeControlToAndroid merge(params.backup_folder, params.out_folder, params.result_data,
                              params.result_len, params.resource_folder, params.account,
                              is_personal, progress);
  return merge.MergeAndroidDatabase();
}

// The flag is a template argument because RunLongJob's function takes just the record and the
// progress manager, which leaves no room for a third parameter.
template <bool is_personal>
int Dispatch(QnRestoreParams& params, RestoreProgressManager& progress) {
  if (AnyMissing(params.backup_folder, params.out_folder)) {
    return Fail(kErrorArgument, "Arguments is empty, backup_folder:{%s}, out_folder:{%s}",
                params.backup_folder, params.out_folder);
  }
  // out_folder must be there already: unlike the LINE job, a merge creates no folders.
  if (!AllExist(params.backup_folder, params.out_folder)) {
    return Fail(kErrorNotFound, "File {%s},{%s} not exists!", params.backup_folder,
                params.out_folder);
  }
  switch (params.type) {
    case QN_MERGE_INTO_ANDROID:
      return MergeIntoAndroid(is_personal, params, progress);
    case QN_MERGE_INTO_IOS:
      return MergeIntoIos(is_personal, params, progress);
    default:
      return kOk;
  }
}

// The stores of the earlier conversion.
WrittenFolders WritesInto(const QnRestoreParams& params) {
  // Keep this in step with the switch in Dispatch. A type such as 0 merges nothing, so it names no
  // folder to hold, whereas a new merge type missing here would write into a folder that is not
  // held.
  const bool is_merge = params.type == QN_MERGE_INTO_ANDROID || params.type == QN_MERGE_INTO_IOS;
  return {is_merge ? params.out_folder : nullptr};
}

// The phone's own backup or app data.
ReadFolders ReadsFrom(const QnRestoreParams& params) { return {params.backup_folder}; }

void LogEntry(const char* name, const QnRestoreParams& params) {
  Log(kLogInfo, "Enter %s, type:{%d},\nout_folder:{%s},\nbackup_folder:{%s}\n", name, params.type,
      params.out_folder, params.backup_folder);
}

}  // namespace
}  // namespace quendal

using namespace quendal;

// No function to create folders is given, since a new, empty out_folder would hold nothing to
// merge into.
int MergeDatabase(QnRestoreParams* params) {
  return RunLongJob(__func__, params,
                    {LogEntry, WritesInto, ReadsFrom, Dispatch</*is_personal=*/true>,
                     /*create_folders=*/nullptr});
}

int MergeBusinessDatabase(QnRestoreParams* params) {
  return RunLongJob(__func__, params,
                    {LogEntry, WritesInto, ReadsFrom, Dispatch</*is_personal=*/false>,
                     /*create_folders=*/nullptr});
}
