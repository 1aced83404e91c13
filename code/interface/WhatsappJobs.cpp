// RestoreWhatsApp and RestoreWhatsAppBusiness.

#include <string>
#include <system_error>

#include "interface/JobFrame.h"
#include "whatsapp/android/AppDataFolder.h"
#include "whatsapp/convert/RestoreAn2iOSWhatsapp.h"
#include "whatsapp/convert/RestoreiOS2AnWhatsapp.h"
#include "whatsapp/icloud/RestoreiCloud2iOSWhatsapp.h"
#include "whatsapp/transfer/WhatsAppAndroidToAndroid.h"
#include "whatsapp/transfer/WhatsAppIOS2IOSRecover.h"

namespace quendal {
namespace {

// Runs the WhatsApp and WhatsApp Business transfers behind two exported functions. Each gives
// RunLongJob a set of functions that log the record, name the folders it writes and reads, create
// a scratch folder if needed and dispatch by type. The dispatchers check the common folders, and
// the function for each direction checks what else it needs before it starts a converter. What
// WritesInto names must match what the dispatcher of the same app really does, because the folder
// locks and the refusal to write into a source rest on it.
enum class App { kPersonal, kBusiness };

// The host may name the database itself, which is then copied into `temp_folder`.
bool NamesTheDatabase(const QnRestoreParams& params) {
  // Without a temp_folder the answer is false even when in_folder is a file, and AndroidToIos then
  // passes that path on unchanged as the app-data folder.
  return !AnyMissing(params.in_folder, params.temp_folder) && CheckIsFile(params.in_folder);
}

// The iCloud job writes nothing, and ios-to-ios only its empty logs.
template <App app>
WrittenFolders WritesInto(const QnRestoreParams& params) {
  // The cases follow the two dispatchers. Business does nothing for ios-to-ios and
  // android-to-android, so there the entry is nullptr and no folder is held for a job that writes
  // nothing.
  switch (params.type) {
    case QN_ANDROID_TO_IOS:
      // A temp_folder that the host gave along with an app-data folder is not used, so it is not
      // held either.
      return {params.out_folder, NamesTheDatabase(params) ? params.temp_folder : nullptr};
    case QN_IOS_TO_ANDROID:
      return {params.out_folder};
    case QN_IOS_TO_IOS:
      return {app == App::kPersonal ? params.temp_folder : nullptr};
    case QN_ANDROID_TO_ANDROID:
      return {app == App::kPersonal ? params.out_folder : nullptr};
    default:
      return {};
  }
}

// The source, and for ios-to-ios the new phone's backup, which is only read too.
ReadFolders ReadsFrom(const QnRestoreParams& params) {
  // In the other directions out_folder is a target. Naming it as read for ios-to-ios is what gets
  // a temp_folder inside the new phone's backup refused.
  return {params.in_folder, params.type == QN_IOS_TO_IOS ? params.out_folder : nullptr};
}

// The copy of a database named by itself goes below `temp_folder`, which is created first so that
// it is held from the start.
void CreateFolders(const QnRestoreParams& params) {
  // The same condition under which WritesInto names temp_folder, so a folder is created only if it
  // is also going to be held.
  if (params.type != QN_ANDROID_TO_IOS || !NamesTheDatabase(params)) return;
  if (!IsRegularFile(params.in_folder)) return;  // Then there is nothing to copy.
  std::error_code ignored;                       // The copy tells what is wrong with the folder.
  Mkdir(params.temp_folder, ignored);
}

int AndroidToIos(App app, QnRestoreParams& params, RestoreProgressManager& progress) {
  const char* app_data = params.in_folder;
  if (NamesTheDatabase(params)) {
    // A refused job leaves the copy of the earlier one too.
    const Edition& edition = EditionOf(app == App::kBusiness);
    RETURN_IF_ERROR(AndroidToIosDriver::RefuseEarlierResult(edition, params.out_folder));
    RETURN_IF_ERROR(BuildWhatsAppBackupFolderStructure(params.temp_folder, params.in_folder));
    // From here on the converter reads the copy under temp_folder in place of the file that the
    // host named.
    app_data = params.temp_folder;
  }
  using WhatsappAn2iOS::RestoreAn2iOSWhatsapp;
  using WhatsappBusinessAn2iOS::RestoreAn2iOSWhatsappBusiness;
  if (app == App::kBusiness) {
    return RunDriver(RestoreAn2iOSWhatsappBusiness(app_data, params.out_folder, progress), params);
  }
  return RunDriver(RestoreAn2iOSWhatsapp(app_data, params.out_folder, progress), params);
}

int IosToAndroid(App app, QnRestoreParams& params, RestoreProgressManager& progress) {
  // `adb_folder` is never read, so "" will do.
  if (IsMissing(params.resource_folder) || params.adb_folder == nullptr) {
    return Fail(kErrorArgument, "resource_folder is NULL or empty, or adb_folder is NULL");
  }
  using WhatsappBusinessiOS2An::RestoreiOS2AnWhatsappBusiness;
  using WhatsappiOS2An::RestoreiOS2AnWhatsapp;
  const char* const in = params.in_folder;
  const char* const out = params.out_folder;
  const char* const resources = params.resource_folder;
  if (app == App::kBusiness) {
    return RunDriver(RestoreiOS2AnWhatsappBusiness(in, out, resources, progress), params);
  }
  return RunDriver(RestoreiOS2AnWhatsapp(in, out, resources, progress), params);
}

int IosToIos(QnRestoreParams& params, RestoreProgressManager& progress) {
  // Tested before the other arguments, so a length of 0 succeeds even when input_data or
  // temp_folder is NULL.
  if (params.input_data_len == 0) return kOk;  // Nothing is selected.
  // A negative length must not reach the string below: as an unsigned size, -1 would be the
  // largest possible length.
  if (params.input_data_len < 0 || params.input_data == nullptr || IsMissing(params.temp_folder)) {
    return Fail(kErrorArgument, "temp_folder or input_data is missing");
  }
  // Built from pointer and length because the text need not end with a NUL, unlike the LINE
  // selection.
  const std::string selection(params.input_data, params.input_data_len);
  return RestoreIOS2IOSWhatsApp(params.in_folder, params.out_folder, params.temp_folder, selection,
                                params.result_data, params.result_len, progress);
}

int AndroidToAndroid(QnRestoreParams& params, RestoreProgressManager& progress) {
  return WhatsAppAndroidToAndroid(params.in_folder, params.out_folder, params.result_data,
                                  params.result_len, progress);
}

int ICloudToIos(QnRestoreParams& params, RestoreProgressManager& progress) {
  // The callback is the only way out for this job's records, as it writes no files and leaves no
  // result.
  if (params.icloud_callback == nullptr) return kErrorArgument;
  using WhatsappiCloud2iOS::RestoreiCloud2iOSWhatsapp;
  return RunDriver(RestoreiCloud2iOSWhatsapp(params.in_folder, params.icloud_callback, progress),
                   params);
}

int DispatchPersonal(QnRestoreParams& params, RestoreProgressManager& progress) {
  if (IsMissing(params.in_folder)) return Fail(kErrorArgument, "in_folder is missing");
  // The iCloud job has no use for out_folder, so it alone may leave it out.
  if (IsMissing(params.out_folder) && params.type != QN_ICLOUD_TO_IOS) {
    return Fail(kErrorArgument, "out_folder is missing");
  }
  switch (params.type) {
    case QN_IOS_TO_IOS:
      return IosToIos(params, progress);
    case QN_IOS_TO_ANDROID:
      return IosToAndroid(App::kPersonal, params, progress);
    case QN_ANDROID_TO_IOS:
      return AndroidToIos(App::kPersonal, params, progress);
    case QN_ANDROID_TO_ANDROID:
      return AndroidToAndroid(params, progress);
    case QN_ICLOUD_TO_IOS:
      return ICloudToIos(params, progress);
    default:
      return kOk;
  }
}

int DispatchBusiness(QnRestoreParams& params, RestoreProgressManager& progress) {
  // Both folders are required whatever the type, because Business has no iCloud job to exempt.
  // Types 0, 3 and 4 pass this check and then end with kOk, nothing done.
  if (AnyMissing(params.in_folder, params.out_folder)) return kErrorArgument;
  switch (params.type) {
    case QN_IOS_TO_ANDROID:
      return IosToAndroid(App::kBusiness, params, progress);
    case QN_ANDROID_TO_IOS:
      return AndroidToIos(App::kBusiness, params, progress);
    default:
      return kOk;
  }
}

// The app is a template argument since the caller passes just the name and the record.
template <App app>
void LogEntry(const char* name, const QnRestoreParams& params) {
  Log(kLogInfo,
      "Enter %s, type:{%d}, \nresource_folder:{%s}, \nin_folder:{%s}, \nout_folder:{%s}, "
      "\nadb_folder:{%s}, \nserial:{%s}%s",
      name, params.type, params.resource_folder, params.in_folder, params.out_folder,
      params.adb_folder, params.serial, app == App::kBusiness ? "\n" : "");
}

}  // namespace
}  // namespace quendal

using namespace quendal;

// The app appears in the template arguments and again in the choice of dispatcher, and all must
// agree: with the Business WritesInto, a personal ios-to-ios job would not hold its temp_folder.
int RestoreWhatsApp(QnRestoreParams* params) {
  return RunLongJob(__func__, params,
                    {LogEntry<App::kPersonal>, WritesInto<App::kPersonal>, ReadsFrom,
                     DispatchPersonal, CreateFolders});
}

// ReadsFrom and CreateFolders are shared with the personal job because they depend on the record
// alone.
int RestoreWhatsAppBusiness(QnRestoreParams* params) {
  return RunLongJob(__func__, params,
                    {LogEntry<App::kBusiness>, WritesInto<App::kBusiness>, ReadsFrom,
                     DispatchBusiness, CreateFolders});
}
