// WhatsApp and WhatsApp Business from iOS to Android. docs/jobs/ios-to-android.md tells what the
// job reads and leaves.

#pragma once

#include <string>
#include <utility>

#include "job/ObjectController.h"
#include "job/RestoreProgressManager.h"
#include "whatsapp/convert/WhatsappAnDbManager.h"
#include "whatsapp/convert/WhatsappIosDbManager.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

class IosToAndroidDriver : public ObjectManager::ObjectController {
 public:
  // `in_folder` is the iOS backup. `out_folder` must exist, and hold no message database yet.
  IosToAndroidDriver(const Edition& edition, std::string in_folder, std::string out_folder,
                     std::string resource_folder, RestoreProgressManager& progress);

  [[nodiscard]] int _InitObjectResource() override;

  // The result is the list of media files. A failure leaves the target as far as it was written.
  [[nodiscard]] int _RunRestore(char*& result, int& result_len) override;

 private:
  int _InitThumbImageConfig();
  int _InitSrcDatabase();
  int _InitDstDatabase();
  void _InitLastOwnJabberID();

  // As the host names it. The model's `in_folder_` becomes the folder that holds the backup's
  // files, which may lie below.
  const std::string backup_folder_;
  const std::string resource_folder_;
  RestoreProgressManager& progress_manager_;
  WhatsappDataManager data_manager_;
  WhatsappIosDbManager ios_db_manager_;
  WhatsappAnDbManager an_db_manager_;
};

namespace WhatsappiOS2An {

class RestoreiOS2AnWhatsapp final : public IosToAndroidDriver {
 public:
  RestoreiOS2AnWhatsapp(std::string in_folder, std::string out_folder, std::string resource_folder,
                        RestoreProgressManager& progress)
      : IosToAndroidDriver(kWhatsApp, std::move(in_folder), std::move(out_folder),
                           std::move(resource_folder), progress) {}
};

}  // namespace WhatsappiOS2An

namespace WhatsappBusinessiOS2An {

class RestoreiOS2AnWhatsappBusiness final : public IosToAndroidDriver {
 public:
  RestoreiOS2AnWhatsappBusiness(std::string in_folder, std::string out_folder,
                                std::string resource_folder, RestoreProgressManager& progress)
      : IosToAndroidDriver(kWhatsAppBusiness, std::move(in_folder), std::move(out_folder),
                           std::move(resource_folder), progress) {}
};

}  // namespace WhatsappBusinessiOS2An
}  // namespace quendal
