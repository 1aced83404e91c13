// One folder, one run: a job writes into no folder that another job, in this process or another, is
// writing into.

#include <gmock/gmock.h>

#include <filesystem>
#include <future>
#include <thread>

#include "common/FileUtil.h"
#include "common/FolderLocks.h"
#include "common/RestoreCommon.h"
#include "interface/lib_quendal.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Jobs.h"
#include "whatsapp/android/AppDataFolder.h"

namespace quendal::test {
namespace {

using testing::HasSubstr;

constexpr int kMessages = 40;

// A job that runs on a thread of its own and waits during its `report`th report until let go.
class HeldJob {
 public:
  HeldJob(const Job& job, size_t report)
      : thread_([this, job, report] {
          code_ = RunJob(job, [&](size_t number) {
                    if (number != report) return;
                    reached_.set_value();
                    go_on_.get_future().wait();
                  }).code;
        }) {
    reached_.get_future().wait();
  }
  ~HeldJob() {
    if (thread_.joinable()) Finish();
  }

  int Finish() {
    go_on_.set_value();
    thread_.join();
    return code_;
  }

 private:
  std::promise<void> reached_;
  std::promise<void> go_on_;
  int code_ = -1;
  std::thread thread_;
};

int RunWithoutProgress(const Job& job) { return samples::JobCall(job).Run(); }

// The LINE job deletes the stores that it finds, so a second one would delete the first one's.
class OneFolderOneRun : public testing::Test {
 protected:
  void SetUp() override {
    whole_ = prepared_.RunAfresh();
    ASSERT_EQ(whole_.code, QN_OK);
    prepared_.Reset();
  }

  const PreparedScenario prepared_{ScenarioNamed("line-android-to-ios"), kMessages};
  const Job job_ = prepared_.scenario().job(prepared_.folder());
  Outcome whole_;
};

TEST_F(OneFolderOneRun, ASecondJobOnAnotherThreadIsRefusedAndTouchesNothing) {
  HeldJob first(job_, whole_.reports / 2);
  const auto stamps = Stamps(prepared_.folder());
  const CapturedLog log;

  EXPECT_EQ(RunWithoutProgress(job_), QN_ERROR_ARGUMENT);
  Job elsewhere = job_;
  elsewhere.temp_folder = prepared_.folder() + "/another temp";
  EXPECT_EQ(RunWithoutProgress(elsewhere), QN_ERROR_ARGUMENT);
  EXPECT_FALSE(std::filesystem::exists(*elsewhere.temp_folder));
  EXPECT_EQ(Stamps(prepared_.folder()), stamps);
  EXPECT_EQ(progress_control, 3);  // The first job's flag.
  EXPECT_THAT(log.text(), HasSubstr("Folder {" + *job_.out_folder + "} is in use by another job"));

  EXPECT_EQ(first.Finish(), QN_OK);
  EXPECT_EQ(prepared_.Files(), whole_.files);
  EXPECT_EQ(RunWithoutProgress(job_), QN_OK);  // The folders are free again.
}

TEST_F(OneFolderOneRun, AJobInAnotherProcessIsRefused) {
  HeldJob first(job_, whole_.reports / 2);
  const auto stamps = Stamps(prepared_.folder());

  const HostRun second = RunHost({"line-android-to-ios", "--in", *job_.in_folder, "--out",
                                  *job_.out_folder, "--temp", *job_.temp_folder});
  EXPECT_EQ(second.exit_status, EXIT_FAILURE);
  EXPECT_THAT(second.err, HasSubstr("1303"));
  EXPECT_EQ(Stamps(prepared_.folder()), stamps);

  EXPECT_EQ(first.Finish(), QN_OK);
  EXPECT_EQ(prepared_.Files(), whole_.files);
}

// A database named by itself is copied below `temp_folder`, which need not be there yet: a second
// job into the same one would replace the copy that the first is converting.
TEST(OneTemporaryFolderOneRun, ASecondJobIntoATemporaryFolderThatTheFirstCreatedIsRefused) {
  const PreparedScenario prepared(ScenarioNamed("android-to-ios"), kMessages);
  Job first = prepared.scenario().job(prepared.folder());
  first.in_folder =
      JoinPath(JoinPath(*first.in_folder, kWhatsAppDatabaseFolder), android_whatsapp_filename);
  first.temp_folder = prepared.folder() + "/temp";
  Job second = first;
  second.out_folder = prepared.folder() + "/other out";
  std::filesystem::create_directories(*second.out_folder);

  HeldJob held(first, /*report=*/2);
  const auto stamps = Stamps(prepared.folder());
  EXPECT_EQ(RunWithoutProgress(second), QN_ERROR_ARGUMENT);
  EXPECT_EQ(Stamps(prepared.folder()), stamps);
  EXPECT_EQ(held.Finish(), QN_OK);
  EXPECT_EQ(RunWithoutProgress(second), QN_OK);
}

// restore-sms creates its temporary folder, and holds it from then on.
TEST(OneTemporaryFolderOneRun, ASecondSmsRestoreIntoTheFolderThatTheFirstCreatedIsRefused) {
  const PreparedScenario prepared(ScenarioNamed("restore-sms"), kMessages);
  const Job job = prepared.scenario().job(prepared.folder());
  ASSERT_FALSE(std::filesystem::exists(*job.temp_folder));

  HeldJob held(job, /*report=*/2);
  const auto stamps = Stamps(prepared.folder());
  const CapturedLog log;
  EXPECT_EQ(RunWithoutProgress(job), QN_ERROR_ARGUMENT);
  EXPECT_EQ(Stamps(prepared.folder()), stamps);
  EXPECT_THAT(log.text(), HasSubstr("Folder {" + *job.temp_folder + "} is in use by another job"));
  EXPECT_EQ(held.Finish(), QN_OK);
}

// Each job of the table, with "out" and "temp" held by another: every one but the iCloud job,
// which writes nothing, writes into one of them.
class HeldFolderTest : public testing::TestWithParam<std::string> {};

TEST_P(HeldFolderTest, AJobIntoAHeldFolderReturnsAtOnceAndTouchesNothing) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const std::string out = prepared.folder() + "/out";
  const std::string temp = prepared.folder() + "/temp";
  std::filesystem::create_directories(out);
  std::filesystem::create_directories(temp);
  const auto stamps = Stamps(prepared.folder());
  const bool writes_nothing = GetParam() == "icloud-to-ios";

  FolderLocks other;
  const char* const folders[] = {out.c_str(), temp.c_str()};
  ASSERT_EQ(other.Take(folders), QN_OK);
  const Outcome refused = prepared.Run();
  EXPECT_EQ(refused.code, writes_nothing ? QN_OK : QN_ERROR_ARGUMENT);
  if (!writes_nothing) {
    EXPECT_EQ(refused.reports, 0u);
    EXPECT_EQ(Stamps(prepared.folder()), stamps);
  }
  EXPECT_EQ(progress_control, 0);

  other.Release();
  EXPECT_EQ(prepared.Run().code, QN_OK);
}

INSTANTIATE_TEST_SUITE_P(EveryJob, HeldFolderTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
