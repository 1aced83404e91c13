#include "common/FileUtil.h"
#include "samples/Scenario.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"

namespace quendal::samples {
namespace {

Scenario IosToAndroid(std::string name, bool is_business) {
  const auto prepare = [=](const std::string& folder, int messages) {
    WriteIosBackup(Generate(whatsapp::ShapeOf(messages, is_business)), folder + "/in");
    Mkdir(folder + "/out");
  };
  const auto job = [=](const std::string& folder) {
    return Job{.function = is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp,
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
          .budget = {.row_copies = 5, .mebibytes = 500}};
}

}  // namespace

Scenarios IosToAndroidScenarios() {
  return {
      IosToAndroid("ios-to-android", /*is_business=*/false),
      IosToAndroid("ios-to-android-business", /*is_business=*/true),
  };
}

}  // namespace quendal::samples
