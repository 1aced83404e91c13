#include "samples/whatsapp/IosMerge.h"

#include <stdexcept>

#include "common/FileUtil.h"
#include "samples/TempFolder.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "whatsapp/model/Edition.h"

namespace quendal::samples::whatsapp {

std::string WriteConvertedToIos(const History& history, const std::string& folder) {
  const TempFolder app_data;
  WriteAndroidAppData(history, app_data.path());
  Mkdir(folder);
  JobCall conversion({.function = history.is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp,
                      .type = QN_ANDROID_TO_IOS,
                      .in_folder = app_data.path(),
                      .out_folder = folder});
  if (conversion.Run() != QN_OK) throw std::runtime_error("Cannot convert into " + folder);
  return JoinPath(folder, EditionOf(history.is_business).chat_db);
}

Job MergeIntoIosJob(const std::string& backup_folder, const std::string& converted_folder,
                    bool is_business) {
  return {.function = is_business ? MergeBusinessDatabase : MergeDatabase,
          .type = QN_MERGE_INTO_IOS,
          .backup_folder = backup_folder,
          .out_folder = converted_folder};
}

}  // namespace quendal::samples::whatsapp
