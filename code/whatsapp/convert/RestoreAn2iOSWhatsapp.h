// WhatsApp and WhatsApp Business from Android to iOS. docs/jobs/android-to-ios.md tells what the
// job reads and leaves.

#pragma once

#include <string>
#include <utility>

#include "job/ObjectController.h"
#include "job/StepRunner.h"
#include "whatsapp/convert/WhatsappAnDbManager.h"
#include "whatsapp/convert/WhatsappIosDbManager.h"
#include "whatsapp/model/DataManager.h"

namespace quendal {

class AndroidToIosDriver : public ObjectManager::ObjectController {
 public:
  // `in_folder` holds the Android app's data; `out_folder` must exist.
  AndroidToIosDriver(const Edition& edition, std::string in_folder, std::string out_folder,
                     RestoreProgressManager& progress);

  // Also saves the thumbnails, unless RefuseEarlierResult refuses `out_folder` first.
  [[nodiscard]] int _InitObjectResource() override;

  // The result is the list of media files. A failure leaves the target as far as it was written.
  [[nodiscard]] int _RunRestore(char*& result, int& result_len) override;

  // 0 unless `out_folder` holds the chat store of either edition with a table in it, a finished
  // result; then 1301, logged. Nothing is written.
  [[nodiscard]] static int RefuseEarlierResult(const Edition& edition,
                                               const std::string& out_folder);

 private:
  int _InitSrcDatabase();
  int _GetChatJid();
  int _InitDstDatabase();
  void _InitIOSDatabasePrimaryKey();
  int ConvertMessages(StepRunner& steps);
  int LogWhatIsLeftOut();
  void LogTimes(LocatedText format, const auto&... arguments) const;

  RestoreProgressManager& progress_manager_;
  WhatsappDataManager data_manager_;
  WhatsappAnDbManager an_db_manager_;
  WhatsappIosDbManager ios_db_manager_;
};

namespace WhatsappAn2iOS {

class RestoreAn2iOSWhatsapp final : public AndroidToIosDriver {
 public:
  RestoreAn2iOSWhatsapp(std::string in_folder, std::string out_folder,
                        RestoreProgressManager& progress)
      : AndroidToIosDriver(kWhatsApp, std::move(in_folder), std::move(out_folder), progress) {}
};

}  // namespace WhatsappAn2iOS

namespace WhatsappBusinessAn2iOS {

class RestoreAn2iOSWhatsappBusiness final : public AndroidToIosDriver {
 public:
  RestoreAn2iOSWhatsappBusiness(std::string in_folder, std::string out_folder,
                                RestoreProgressManager& progress)
      : AndroidToIosDriver(kWhatsAppBusiness, std::move(in_folder), std::move(out_folder),
                           progress) {}
};

}  // namespace WhatsappBusinessAn2iOS
}  // namespace quendal
