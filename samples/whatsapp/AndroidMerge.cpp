#include "samples/whatsapp/AndroidMerge.h"

#include <stdexcept>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "samples/TempFolder.h"
#include "samples/whatsapp/IosAppBackup.h"

namespace quendal::samples::whatsapp {

std::string WriteConvertedToAndroid(const History& history, const std::string& folder) {
  const TempFolder backup;
  WriteIosBackup(history, backup.path());
  Mkdir(folder);
  JobCall conversion({.function = history.is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp,
                      .type = QN_IOS_TO_ANDROID,
                      .resource_folder = ResourceFolder(),
                      .in_folder = backup.path(),
                      .out_folder = folder,
                      .adb_folder = ""});
  if (conversion.Run() != QN_OK) throw std::runtime_error("Cannot convert into " + folder);
  return JoinPath(folder, android_whatsapp_filename);
}

Job MergeIntoAndroidJob(const std::string& phone_folder, const std::string& converted_folder,
                        bool is_business) {
  const std::string owner = kOwnerJid;
  return {.function = is_business ? MergeBusinessDatabase : MergeDatabase,
          .type = QN_MERGE_INTO_ANDROID,
          .resource_folder = ResourceFolder(),
          .backup_folder = phone_folder,
          .out_folder = converted_folder,
          .account = owner.substr(0, owner.find('@'))};
}

}  // namespace quendal::samples::whatsapp
