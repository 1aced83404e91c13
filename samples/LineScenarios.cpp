#include <filesystem>
#include <stdexcept>

#include "common/FileUtil.h"
#include "samples/Database.h"
#include "samples/Scenario.h"
#include "samples/line/AndroidFolder.h"
#include "samples/line/IosAppBackup.h"

namespace quendal::samples {
namespace {

// The mark of a finished conversion.
constexpr char kAttachmentMap[] = "out/Android_iOS_AttachmentMap.json";

void CreateFolders(const std::string& folder) {
  for (const char* name : {"/out", "/temp"}) std::filesystem::create_directory(folder + name);
}

void PrepareAndroid(const std::string& folder, int messages) {
  line::WriteAndroidFolder(folder + "/in", line::History(messages));
  CreateFolders(folder);
}

// A variant leaves the newest tenth of the messages in the backup's "-wal" of each store, as a
// phone that had not checkpointed.
enum Source { kCheckpointed, kNewestInWal };
constexpr size_t kWalShare = 10;

void WriteIosSource(IosBackup& backup, const line::History& history, line::MediaFiles media,
                    Source source) {
  const line::IosStores stores = line::WriteIosApp(backup, history, media);
  if (source == kNewestInWal) line::LeaveNewestInWal(backup, stores, history.size() / kWalShare);
}

void PrepareIos(Source source, const std::string& folder, int messages) {
  IosBackup backup(folder + "/in");
  WriteIosSource(backup, line::History(messages), line::MediaFiles::kListedOnly, source);
  CreateFolders(folder);
}

void PrepareTwoBackups(Source source, const std::string& folder, int messages) {
  const line::History history(messages);
  IosBackup source_backup(folder + "/in");
  IosBackup destination(folder + "/out");
  WriteIosSource(source_backup, history, line::MediaFiles::kWritten, source);
  line::WriteIosApp(destination, line::History(0));
  if (!WriteWholeFile(folder + "/selection.json", line::SelectEverything(source_backup, history))) {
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
  PrepareIos(kCheckpointed, folder, messages);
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

Scenario IosToAndroid(std::string name, Source source) {
  return {
      .name = std::move(name),
      .prepare = std::bind_front(PrepareIos, source),
      .job = std::bind_front(LineJob, QN_IOS_TO_ANDROID),
      .sources = {"in"},
      .databases = {"out/naver_line"},
      .result_marks = {kAttachmentMap},
      .budget = {.row_copies = 5, .mebibytes = 1024},
  };
}

Scenario IosToIos(std::string name, Source source) {
  return {
      .name = std::move(name),
      .prepare = std::bind_front(PrepareTwoBackups, source),
      .job = Transfer,
      .sources = {"in"},
      .large_size = 200'000,  // Its files are real, and there is one for every four messages.
  };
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
          .result_marks = {kAttachmentMap},
          .budget = {.row_copies = 5, .mebibytes = 500},
      },
      IosToAndroid("line-ios-to-android", kCheckpointed),
      IosToAndroid("line-ios-to-android-wal", kNewestInWal),
      IosToIos("line-ios-to-ios", kCheckpointed),
      IosToIos("line-ios-to-ios-wal", kNewestInWal),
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
