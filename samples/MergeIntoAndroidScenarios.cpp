/*
 * Builds the scenarios that merge a converted history into an Android phone's own. Preparing
 * derives both from one shape: the converted one is written to out, the phone's to phone, and the
 * job then gets the two folders. Only phone is listed as a source, since the database in out is
 * the one that receives the merge.
 */
#include "samples/Scenario.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/AndroidMerge.h"
#include "samples/whatsapp/Generator.h"

namespace quendal::samples {
namespace {

// Two histories of half the size each.
Scenario MergeIntoAndroid(std::string name, bool is_business,
                          Overlap overlap = Overlap::kOtherHalf) {
  const auto prepare = [=](const std::string& folder, int messages) {
    whatsapp::HistoryShape shape = whatsapp::ShapeOf(messages / 2, is_business);
    WriteConvertedToAndroid(Generate(shape), folder + "/out");
    if (overlap == Overlap::kOtherHalf) {
      // With 10 chats in the shape, first_chat becomes 5. Without this step both calls of Generate
      // get the same shape, which is how the twins arise.
      shape.first_chat = shape.chats / 2;
      shape.seed = 1;
    }
    WriteAndroidAppData(Generate(shape), folder + "/phone");
  };
  const auto job = [=](const std::string& folder) {
    return whatsapp::MergeIntoAndroidJob(folder + "/phone", folder + "/out", is_business);
  };
  return {.name = std::move(name),
          .prepare = prepare,
          .job = job,
          .sources = {"phone"},
          .databases = {"out/msgstore.db"},
          .watches_stop_flag = false,
          .is_merge = true,
          .budget = {.row_copies = 5, .mebibytes = 750}};
}

}  // namespace

Scenarios MergeIntoAndroidScenarios() {
  return {
      MergeIntoAndroid("merge-into-android", /*is_business=*/false),
      MergeIntoAndroid("merge-into-android-business", /*is_business=*/true),
      MergeIntoAndroid("merge-into-android-twins", /*is_business=*/false, Overlap::kEveryMessage),
      MergeIntoAndroid("merge-into-android-business-twins", /*is_business=*/true,
                       Overlap::kEveryMessage),
  };
}

}  // namespace quendal::samples
