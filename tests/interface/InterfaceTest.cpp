#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "job/ProgressControl.h"
#include "samples/ICloudDownload.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal {
namespace {

using test::Job;
using testing::ContainsRegex;
using testing::HasSubstr;

constexpr int kUnknownType = 5;

class Interface : public testing::Test {
 protected:
  // A job in which every field is set and every folder exists, each apart from the others.
  Job Complete(int (*function)(QnRestoreParams*), int type) const {
    const auto at = [&](std::string_view name) { return folder_.Folder(name); };
    return {function,   type,      at("resources"), at("backup"), at("in"),   at("out"),
            at("temp"), at("adb"), "17.2",          "{}",         "15550100", DropRecords};
  }

  Job SmallJob() const {
    Job job = Complete(RestoreWhatsApp, QN_ICLOUD_TO_IOS);
    samples::BuildICloudDownload(*job.in_folder, {});
    return job;
  }

  static void DropRecords(iCloudParams*, int) {}

  test::TempFolder folder_;
  test::CapturedLog log_;
};

int MatchOwnAccount(QnRestoreParams* params) { return MatchAccount(params, params->account); }

// An empty text is refused as NULL is: as a folder it would be the current one.
TEST_F(Interface, RefusesAJobThatLacksAText) {
  struct Case {
    int (*function)(QnRestoreParams*);
    int type;
    std::vector<Job::Text Job::*> needs;
    int code = QN_ERROR_ARGUMENT;
  };
  const Case cases[] = {
      {RestoreWhatsApp, QN_ANDROID_TO_IOS, {&Job::in_folder, &Job::out_folder}},
      {RestoreWhatsApp, QN_ANDROID_TO_ANDROID, {&Job::in_folder, &Job::out_folder}},
      {RestoreWhatsApp, QN_ICLOUD_TO_IOS, {&Job::in_folder}},
      {RestoreWhatsApp, QN_IOS_TO_ANDROID, {&Job::resource_folder, &Job::adb_folder}},
      {RestoreWhatsApp, QN_IOS_TO_IOS, {&Job::temp_folder}},
      {RestoreWhatsApp, QN_IOS_TO_IOS, {&Job::input_data}, QN_OK},  // Nothing is selected.
      {RestoreWhatsAppBusiness, kUnknownType, {&Job::in_folder, &Job::out_folder}},
      {RestoreWhatsAppBusiness, QN_IOS_TO_ANDROID, {&Job::resource_folder, &Job::adb_folder}},
      {RestoreLine, kUnknownType, {&Job::in_folder, &Job::out_folder, &Job::temp_folder}},
      {RestoreLine, QN_IOS_TO_IOS, {&Job::input_data}},
      {MergeDatabase, QN_MERGE_INTO_IOS, {&Job::backup_folder, &Job::out_folder}},
      {MergeDatabase, QN_MERGE_INTO_ANDROID, {&Job::resource_folder}},
      {MergeBusinessDatabase, QN_MERGE_INTO_ANDROID, {&Job::account}, QN_ERROR_ACCOUNT},
      {MergeDatabase, QN_MERGE_INTO_ANDROID, {&Job::account}, QN_ERROR_ACCOUNT},
      {MatchOwnAccount, 0, {&Job::backup_folder, &Job::account}},
      {RestoreSms, 0, {&Job::in_folder, &Job::out_folder, &Job::temp_folder}},
      {RestoreSms, 0, {&Job::serial, &Job::input_data}},
  };
  for (const Case& c : cases) {
    for (const auto field : c.needs) {
      for (const bool is_empty : {false, true}) {
        // "" will do for the field that nothing reads, and an empty selection is the job's own.
        if (is_empty && (field == &Job::adb_folder || field == &Job::input_data)) continue;
        Job job = Complete(c.function, c.type);
        if (is_empty) {
          job.*field = "";
        } else {
          (job.*field).reset();
        }
        EXPECT_EQ(test::RunJob(job).code, c.code) << "case " << &c - cases << ", " << is_empty;
        EXPECT_EQ(progress_control, 0);
      }
    }
  }
  EXPECT_EQ(UpdateLineAttachmentJson("in", "", "old", "new"), QN_ERROR_ARGUMENT);
}

TEST_F(Interface, RefusesOtherBadArguments) {
  for (const auto function : {RestoreWhatsApp, RestoreWhatsAppBusiness, RestoreLine, MergeDatabase,
                              MergeBusinessDatabase, RestoreSms}) {
    EXPECT_EQ(function(nullptr), QN_ERROR_ARGUMENT);
  }
  EXPECT_EQ(MatchBusinessAccount(nullptr, "15550100"), QN_ERROR_ARGUMENT);
  EXPECT_EQ(UpdateLineAttachmentJson("in", nullptr, "old", "new"), QN_ERROR_ARGUMENT);

  Job without_callback = SmallJob();
  without_callback.icloud_callback = nullptr;
  EXPECT_EQ(test::RunJob(without_callback).code, QN_ERROR_ARGUMENT);

  for (const auto function : {RestoreWhatsApp, RestoreSms}) {
    Job negative_length = Complete(function, QN_IOS_TO_IOS);
    negative_length.function = [&](QnRestoreParams* params) {
      params->input_data_len = -1;
      return function(params);
    };
    EXPECT_EQ(test::RunJob(negative_length).code, QN_ERROR_ARGUMENT);
  }
}

TEST_F(Interface, AnUnknownTypeDoesNothingButClearTheResult) {
  for (const auto function : {RestoreWhatsApp, RestoreWhatsAppBusiness, RestoreLine, MergeDatabase,
                              MergeBusinessDatabase}) {
    char earlier_result[] = "{}";
    Job job = Complete(function, kUnknownType);
    job.function = [&](QnRestoreParams* params) {
      params->result_data = earlier_result;
      return function(params);
    };
    const test::JobRun run = test::RunJob(job);
    EXPECT_EQ(run.code, QN_OK);
    EXPECT_FALSE(run.text);
  }
  EXPECT_THAT(log_.text(), HasSubstr("Enter RestoreLine, type:{5}, \nin_folder:{/"));
  EXPECT_THAT(log_.text(), HasSubstr("End MergeBusinessDatabase, return 0"));
}

// A record may still hold the result of an earlier job: one refused for its log in what it reads
// leaves none either.
TEST_F(Interface, ARefusalOfALogInASourceClearsTheResult) {
  const pid_t child = fork();
  if (child == 0) {
    const std::string in = *Complete(RestoreWhatsApp, QN_ANDROID_TO_IOS).in_folder;
    // The log can be started once in a process.
    InitRestoreData(in.c_str(), in.c_str());
    bool cleared = true;
    for (const auto function : {RestoreWhatsApp, RestoreLine, RestoreSms}) {
      Job job = Complete(function, QN_ANDROID_TO_IOS);
      job.function = [function](QnRestoreParams* params) {
        params->result_data = strdup("{}");
        params->result_len = 2;
        return function(params);
      };
      const test::JobRun run = test::RunJob(job);
      cleared = cleared && run.code == QN_ERROR_ARGUMENT && !run.text;
    }
    _exit(cleared ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "refused, without a result";
}

TEST_F(Interface, LineCreatesItsFoldersAndAMergeDoesNot) {
  Job merge = Complete(MergeDatabase, QN_MERGE_INTO_IOS);
  Job line = Complete(RestoreLine, kUnknownType);
  merge.out_folder = line.out_folder = folder_ / "new/out";
  EXPECT_EQ(test::RunJob(merge).code, QN_ERROR_NOT_FOUND);
  EXPECT_EQ(test::RunJob(line).code, QN_OK);
  EXPECT_TRUE(std::filesystem::is_directory(*line.out_folder));

  test::PutFile(folder_ / "file", "");
  line.temp_folder = folder_ / "file/temp";
  EXPECT_EQ(test::RunJob(line).code, QN_ERROR_NOT_FOUND);
}

TEST_F(Interface, TheAttachmentUpdaterChecksItsPaths) {
  const std::string file = folder_ / "file";
  const auto update = [&](const std::string& output) {
    return UpdateLineAttachmentJson(file.c_str(), output.c_str(), file.c_str(), file.c_str());
  };
  EXPECT_EQ(update("out.json"), QN_ERROR_NOT_FOUND);
  test::PutFile(file, "not JSON");
  EXPECT_EQ(update(file + "/below/out.json"), QN_ERROR_CREATE_FOLDER);
  EXPECT_NE(update("out.json"), QN_ERROR_CREATE_FOLDER);
}

TEST_F(Interface, AnExceptionBecomesACode) {
  const Job job = SmallJob();
  EXPECT_EQ(test::RunJob(job, [](size_t) { throw std::runtime_error("100%s"); }).code,
            QN_ERROR_EXCEPTION);
  EXPECT_EQ(test::RunJob(job, [](size_t) { throw 1; }).code, QN_ERROR_EXCEPTION);
  EXPECT_EQ(progress_control, 0);
  EXPECT_THAT(log_.text(), HasSubstr("100%s"));
  EXPECT_THAT(log_.text(), HasSubstr("End RestoreWhatsApp, return 1314"));
}

TEST_F(Interface, StopWaitsForTheRunningJob) {
  std::thread stopper;
  test::RunJob(SmallJob(), [&](size_t report) {
    if (report != 1) return;
    stopper = std::thread(StopRestoreData);
    while (!IsStopRequested()) std::this_thread::yield();
  });
  stopper.join();
  EXPECT_EQ(progress_control, 0);
  EXPECT_THAT(log_.text(), ContainsRegex("End StopRestoreData, Stop consume \\{[0-9]+00\\}"));
}

// The job cannot answer while its own thread waits.
TEST_F(Interface, AStopFromTheProgressCallbackStopsTheJobWithoutWaiting) {
  const test::PreparedScenario prepared(test::ScenarioNamed("android-to-ios"), /*messages=*/40);
  const Job job = prepared.scenario().job(prepared.folder());
  EXPECT_EQ(test::RunJob(job,
                         [](size_t report) {
                           if (report == 3) StopRestoreData();
                         })
                .code,
            QN_ERROR_STOPPED);
  EXPECT_EQ(progress_control, 0);
  EXPECT_THAT(log_.text(), HasSubstr("End StopRestoreData, Stop consume {0}"));
}

TEST_F(Interface, StopWithoutAJobReturnsAtOnceAndClearsTheFlag) {
  progress_control = 7;
  StopRestoreData();
  EXPECT_EQ(progress_control, 0);
  EXPECT_THAT(log_.text(), HasSubstr("Stop consume {0}"));
}

TEST_F(Interface, AResultIsFreedOnce) {
  QnRestoreParams params{.result_data = strdup("{}"), .result_len = 2};
  FreeRestoreData(&params);
  EXPECT_EQ(params.result_data, nullptr);
  EXPECT_EQ(params.result_len, 0);
  FreeRestoreData(&params);
  FreeRestoreData(nullptr);
}

}  // namespace
}  // namespace quendal
