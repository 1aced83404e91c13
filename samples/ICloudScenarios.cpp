#include "samples/ICloudDownload.h"
#include "samples/Scenario.h"

namespace quendal::samples {
namespace {

void Prepare(const std::string& folder, int messages) {
  BuildICloudDownload(folder + "/in", InventICloudMedia(messages));
}

Job ICloudToIos(const std::string& folder) {
  return {.function = RestoreWhatsApp,
          .type = QN_ICLOUD_TO_IOS,
          .in_folder = folder + "/in",
          .icloud_callback = [](iCloudParams*, int) {}};
}

}  // namespace

Scenarios ICloudScenarios() {
  return {{
      .name = "icloud-to-ios",
      .prepare = Prepare,
      .job = ICloudToIos,
      .sources = {"in"},
      .watches_stop_flag = false,
  }};
}

}  // namespace quendal::samples
