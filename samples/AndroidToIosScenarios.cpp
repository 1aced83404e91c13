#include "common/FileUtil.h"
#include "interface/OlderCalls.h"
#include "samples/Scenario.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "whatsapp/model/Edition.h"
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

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
  // The chat store takes its name last: a call or label store without it is no result.
  std::vector<std::string> marks = {JoinPath("out", edition.chat_db)};
  return {.name = std::move(name),
          .prepare = prepare,
          .job = job,
          .sources = {"in"},
          .databases = std::move(databases),
          .result_marks = std::move(marks),
          .budget = {.row_copies = 5, .mebibytes = 500}};
}

// The same input and output for the older converter.
template <auto converter>
Scenario Older(Scenario scenario) {
  scenario.name.insert(0, "older-");
  scenario.job = [job_of = scenario.job](const std::string& folder) {
    Job job = job_of(folder);
    job.function = CallOlderAndroidToIos<converter>;
    return job;
  };
  scenario.budget.row_copies = 8;
  return scenario;
}

}  // namespace

Scenarios AndroidToIosScenarios() {
  return {
      AndroidToIos("android-to-ios", AndroidLayout::kCurrent, kWhatsApp),
      AndroidToIos("android-to-ios-older-layout", AndroidLayout::kOlder, kWhatsApp),
      AndroidToIos("android-to-ios-business", AndroidLayout::kCurrent, kWhatsAppBusiness),
  };
}

Scenarios OlderAndroidToIosScenarios() {
  return {
      Older<WhatsAppAndroidToIOSEx>(
          AndroidToIos("android-to-ios", AndroidLayout::kCurrent, kWhatsApp)),
      Older<WhatsAppAndroidToIOSEx>(
          AndroidToIos("android-to-ios-older-layout", AndroidLayout::kOlder, kWhatsApp)),
      Older<WhatsAppBusinessAndroidToIOSEx>(
          AndroidToIos("android-to-ios-business", AndroidLayout::kCurrent, kWhatsAppBusiness)),
  };
}

}  // namespace quendal::samples
