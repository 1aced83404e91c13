#include <filesystem>
#include <stdexcept>

#include "common/FileUtil.h"
#include "samples/Database.h"
#include "samples/Scenario.h"
#include "samples/line/AndroidFolder.h"
#include "samples/line/IosAppBackup.h"

namespace quendal::samples {
namespace {

void CreateFolders(const std::string& folder) {
  for (const char* name : {"/out", "/temp"}) std::filesystem::create_directory(folder + name);
}

void PrepareAndroid(const std::string& folder, int messages) {
  line::WriteAndroidFolder(folder + "/in", line::History(messages));
  CreateFolders(folder);
}

void PrepareIos(const std::string& folder, int messages) {
  IosBackup backup(folder + "/in");
  line::WriteIosApp(backup, line::History(messages));
  CreateFolders(folder);
}

void PrepareTwoBackups(const std::string& folder, int messages) {
  const line::History history(messages);
  IosBackup source(folder + "/in");
  IosBackup destination(folder + "/out");
  line::WriteIosApp(source, history, line::MediaFiles::kWritten);
  line::WriteIosApp(destination, line::History(0));
  if (!WriteWholeFile(folder + "/selection.json", line::SelectEverything(source, history))) {
    throw std::runtime_error("cannot write the selection in " + folder);
  }
  CreateFolders(folder);
}

Job LineJob(int type, const std::string& folder) {
  return {.function = RestoreLine,
          .type = type,
          .in_folder = folder + "/in",
          .out_folder = folder + "/out",
          .temp_folder = folder + "/temp"};
}

Job Transfer(const std::string& folder) {
  Job job = LineJob(QN_IOS_TO_IOS, folder);
  job.input_data = AsChars(ReadBinaryDataFromFile(folder + "/selection.json"));
  return job;
}

// A finished conversion in "old", and in "new" its database with every message renumbered.
void PrepareRenumbered(const std::string& folder, int messages) {
  PrepareIos(folder, messages);
  Job conversion = LineJob(QN_IOS_TO_ANDROID, folder);
  conversion.out_folder = folder + "/old";
  if (JobCall(conversion).Run() != QN_OK) throw std::runtime_error("cannot convert " + folder);

  std::filesystem::copy(folder + "/old", folder + "/new");
  WriteDatabase(folder + "/new/naver_line", /*schema=*/{}, [&](SQLite3Wrapper& db) {
    return db.Execute("UPDATE chat_history SET id = id + ?", {messages});
  });
}

Job UpdateAttachments(const std::string& folder) {
  return {.function = [folder](QnRestoreParams*) {
    return UpdateLineAttachmentJson((folder + "/old/Android_iOS_AttachmentMap.json").c_str(),
                                    (folder + "/out/Android_iOS_AttachmentMap.json").c_str(),
                                    (folder + "/old/naver_line").c_str(),
                                    (folder + "/new/naver_line").c_str());
  }};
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
      {
          .name = "line-ios-to-android",
          .prepare = PrepareIos,
          .job = std::bind_front(LineJob, QN_IOS_TO_ANDROID),
          .sources = {"in"},
          .databases = {"out/naver_line"},
          .budget = {.row_copies = 5, .mebibytes = 1024},
      },
      {
          .name = "line-ios-to-ios",
          .prepare = PrepareTwoBackups,
          .job = Transfer,
          .sources = {"in"},
          .large_size = 200'000,  // Its files are real, and there is one for every four messages.
      },
      {
          .name = "line-update-attachments",
          .prepare = PrepareRenumbered,
          .job = UpdateAttachments,
          .sources = {"old", "new"},
          .watches_stop_flag = false,
      },
  };
}

}  // namespace quendal::samples
