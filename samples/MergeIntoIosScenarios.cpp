/*
 * Builds the scenarios that merge a converted history into an iPhone's backup, for both editions
 * of the app. Preparing writes the converted history to out and the phone's to phone, either whole
 * or with its newest messages left in the log. The edition decides which databases are listed as
 * finished, and the job gets nothing but the two folders and the edition's flag.
 */
#include "common/FileUtil.h"
#include "samples/Scenario.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "samples/whatsapp/IosMerge.h"
#include "whatsapp/model/Edition.h"

namespace quendal::samples {
namespace {

// Two histories of half the size each.
Scenario MergeIntoIos(std::string name, const Edition& edition,
                      Source source = Source::kCheckpointed,
                      Overlap overlap = Overlap::kOtherHalf) {
  const auto prepare = [=](const std::string& folder, int messages) {
    whatsapp::HistoryShape shape = whatsapp::ShapeOf(messages / 2, edition.is_business);
    WriteConvertedToIos(Generate(shape), folder + "/out");
    if (overlap == Overlap::kOtherHalf) {
      shape.first_chat = shape.chats / 2;
      shape.seed = 1;
    }
    const whatsapp::History phone = Generate(shape);
    if (source == Source::kNewestInWal) {
      // The share is taken from the phone's own history, not from `messages`, which counts both
      // halves: a phone with 500 messages leaves 50 in the log.
      WriteIosBackupWithWal(phone, folder + "/phone", phone.messages.size() / kWalShare);
    } else {
      WriteIosBackup(phone, folder + "/phone");
    }
  };
  const auto job = [=](const std::string& folder) {
    return whatsapp::MergeIntoIosJob(folder + "/phone", folder + "/out", edition.is_business);
  };
  std::vector<std::string> databases = {JoinPath("out", edition.chat_db)};
  // The business edition keeps its labels in a second database, which has to be listed too, or
  // changes to it would go unnoticed.
  if (edition.is_business) databases.push_back(JoinPath("out", ios_whatsapp_business_label_db));
  return {.name = std::move(name),
          .prepare = prepare,
          .job = job,
          .sources = {"phone"},
          .databases = std::move(databases),
          .watches_stop_flag = false,
          .is_merge = true,
          .budget = {.row_copies = 5, .mebibytes = 750}};
}

}  // namespace

Scenarios MergeIntoIosScenarios() {
  return {
      MergeIntoIos("merge-into-ios", kWhatsApp),
      MergeIntoIos("merge-into-ios-business", kWhatsAppBusiness),
      MergeIntoIos("merge-into-ios-wal", kWhatsApp, Source::kNewestInWal),
      MergeIntoIos("merge-into-ios-business-wal", kWhatsAppBusiness, Source::kNewestInWal),
      MergeIntoIos("merge-into-ios-twins", kWhatsApp, Source::kCheckpointed,
                   Overlap::kEveryMessage),
      MergeIntoIos("merge-into-ios-business-twins", kWhatsAppBusiness, Source::kCheckpointed,
                   Overlap::kEveryMessage),
  };
}

}  // namespace quendal::samples
