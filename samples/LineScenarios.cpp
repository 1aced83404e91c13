#include <filesystem>

#include "samples/Scenario.h"
#include "samples/line/AndroidFolder.h"

namespace quendal::samples {
namespace {

void PrepareAndroid(const std::string& folder, int messages) {
  line::WriteAndroidFolder(folder + "/in", line::History(messages));
  for (const char* name : {"/out", "/temp"}) std::filesystem::create_directory(folder + name);
}

Job LineJob(int type, const std::string& folder) {
  return {.function = RestoreLine,
          .type = type,
          .in_folder = folder + "/in",
          .out_folder = folder + "/out",
          .temp_folder = folder + "/temp"};
}

}  // namespace

Scenarios LineScenarios() {
  return {
      {
          .name = "line-android-to-ios",
          .prepare = PrepareAndroid,
          .job = std::bind_front(LineJob, QN_ANDROID_TO_IOS),
          .sources = {"in"},
          .databases = {"out/Line.sqlite", "out/UnifiedGroup.sqlite"},
          .budget = {.row_copies = 5, .mebibytes = 500},
      },
  };
}

}  // namespace quendal::samples
