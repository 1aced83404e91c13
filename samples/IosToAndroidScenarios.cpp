#include "common/FileUtil.h"
#include "interface/OlderCalls.h"
#include "samples/Scenario.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "whatsapp/older/to_android/WhatsAppiOSToAndroid.h"

namespace quendal::samples {
namespace {

constexpr Budget kBudget = {.row_copies = 5, .mebibytes = 500};
constexpr Budget kOlderBudget = {.row_copies = 8, .mebibytes = 500};

Scenario IosToAndroid(std::string name, int (*function)(QnRestoreParams*), bool is_business,
                      Budget budget, Source source = Source::kCheckpointed) {
  const auto prepare = [=](const std::string& folder, int messages) {
    const whatsapp::History history = Generate(whatsapp::ShapeOf(messages, is_business));
    if (source == Source::kNewestInWal) {
      WriteIosBackupWithWal(history, folder + "/in", history.messages.size() / kWalShare);
    } else {
      WriteIosBackup(history, folder + "/in");
    }
    Mkdir(folder + "/out");
  };
  const auto job = [=](const std::string& folder) {
    return Job{.function = function,
               .type = QN_IOS_TO_ANDROID,
               .resource_folder = ResourceFolder(),
               .in_folder = folder + "/in",
               .out_folder = folder + "/out",
               .adb_folder = ""};
  };
  return {.name = std::move(name),
          .prepare = prepare,
          .job = job,
          .sources = {"in"},
          .databases = {"out/msgstore.db"},
          .result_marks = {"out/msgstore.db"},
          .budget = budget};
}

}  // namespace

Scenarios IosToAndroidScenarios() {
  return {
      IosToAndroid("ios-to-android", RestoreWhatsApp, /*is_business=*/false, kBudget),
      IosToAndroid("ios-to-android-business", RestoreWhatsAppBusiness, /*is_business=*/true,
                   kBudget),
      IosToAndroid("ios-to-android-wal", RestoreWhatsApp, /*is_business=*/false, kBudget,
                   Source::kNewestInWal),
      IosToAndroid("ios-to-android-business-wal", RestoreWhatsAppBusiness, /*is_business=*/true,
                   kBudget, Source::kNewestInWal),
  };
}

Scenarios OlderIosToAndroidScenarios() {
  return {
      IosToAndroid("older-ios-to-android", CallOlderIosToAndroid<WhatsAppiOSToAndroid>,
                   /*is_business=*/false, kOlderBudget),
      IosToAndroid("older-ios-to-android-business",
                   CallOlderIosToAndroid<WhatsAppBusinessiOSToAndroid>, /*is_business=*/true,
                   kOlderBudget),
      IosToAndroid("older-ios-to-android-wal", CallOlderIosToAndroid<WhatsAppiOSToAndroid>,
                   /*is_business=*/false, kOlderBudget, Source::kNewestInWal),
      IosToAndroid("older-ios-to-android-business-wal",
                   CallOlderIosToAndroid<WhatsAppBusinessiOSToAndroid>, /*is_business=*/true,
                   kOlderBudget, Source::kNewestInWal),
  };
}

}  // namespace quendal::samples
