#include "common/FileUtil.h"
#include "samples/Scenario.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "whatsapp/model/Edition.h"

namespace quendal::samples {
namespace {

using whatsapp::AndroidLayout;

Scenario AndroidToIos(std::string name, AndroidLayout layout, const Edition& edition) {
  const auto prepare = [=](const std::string& folder, int messages) {
    const whatsapp::HistoryShape shape = whatsapp::ShapeOf(messages, edition.is_business);
    WriteAndroidAppData(Generate(shape), folder + "/in", layout);
    Mkdir(folder + "/out");
  };
  const auto job = [=](const std::string& folder) {
    return Job{.function = edition.is_business ? RestoreWhatsAppBusiness : RestoreWhatsApp,
               .type = QN_ANDROID_TO_IOS,
               .in_folder = folder + "/in",
               .out_folder = folder + "/out"};
  };
  std::vector<std::string> databases = {JoinPath("out", edition.chat_db)};
  if (edition.is_business) databases.push_back(JoinPath("out", ios_whatsapp_business_label_db));
  return {.name = std::move(name),
          .prepare = prepare,
          .job = job,
          .sources = {"in"},
          .databases = std::move(databases),
          .budget = {.row_copies = 5, .mebibytes = 500}};
}

}  // namespace

Scenarios AndroidToIosScenarios() {
  return {
      AndroidToIos("android-to-ios", AndroidLayout::kCurrent, kWhatsApp),
      AndroidToIos("android-to-ios-older-layout", AndroidLayout::kOlder, kWhatsApp),
      AndroidToIos("android-to-ios-business", AndroidLayout::kCurrent, kWhatsAppBusiness),
  };
}

}  // namespace quendal::samples
