// Every job asked to stop at each of its progress reports in turn.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "interface/lib_quendal.h"
#include "job/ProgressControl.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

constexpr int kMessages = 40;
constexpr size_t kMostRuns = 60;
// A job may test the flag for the last time before the short steps that end it, which report too.
constexpr size_t kReportsAfterTheLastTest = 4;

// Asks the job to stop from another thread, as a host's would, as soon as the job runs.
class StopFromAnotherThread {
 public:
  StopFromAnotherThread()
      : thread_([this] {
          int32_t running = kJobRunning;
          while (!done_ && !JobState().compare_exchange_weak(running, kJobStopRequested)) {
            running = kJobRunning;
          }
        }) {}
  ~StopFromAnotherThread() {
    done_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> done_ = false;
  std::thread thread_;
};

class StopTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    whole_ = prepared_.RunAfresh();
    ASSERT_EQ(whole_.code, 0);
    sources_ = prepared_.Sources();
  }

  // A job that watches the flag stops with no result; only one that was all but done finishes
  // instead. One that doesn't watch it always finishes. Either leaves the flag down.
  void ExpectStoppedOrWhole(Outcome outcome, bool may_finish) {
    EXPECT_EQ(JobState().load(), kJobIdle);
    if (prepared_.scenario().watches_stop_flag &&
        (!may_finish || outcome.code == QN_ERROR_STOPPED)) {
      EXPECT_EQ(outcome.code, QN_ERROR_STOPPED);
      EXPECT_FALSE(outcome.result);
      EXPECT_THAT(prepared_.MarksLeft(), testing::IsEmpty()) << "a stopped run looks finished";
    } else {
      outcome.files = prepared_.Files();
      EXPECT_EQ(outcome, whole_);
    }
    EXPECT_EQ(prepared_.Sources(), sources_);
  }

  const PreparedScenario prepared_{ScenarioNamed(GetParam()), kMessages};
  Outcome whole_;
  std::map<std::string, size_t> sources_;
};

TEST_P(StopTest, StopsWithNoResultAndLeavesTheNextJobWhole) {
  const size_t stride = std::max<size_t>(1, whole_.reports / kMostRuns);
  for (size_t report = 1; report <= whole_.reports; report += stride) {
    SCOPED_TRACE(testing::Message() << "stopped at report " << report << " of " << whole_.reports);
    prepared_.Reset();
    ExpectStoppedOrWhole(prepared_.Run(StopAtReport(report)),
                         /*may_finish=*/report + kReportsAfterTheLastTest > whole_.reports);
    if (HasFailure()) return;
  }

  EXPECT_EQ(prepared_.RunAfresh(), whole_);
}

TEST_P(StopTest, StopsWhenAskedFromAnotherThread) {
  prepared_.Reset();
  Outcome outcome;
  {
    const StopFromAnotherThread stop;
    outcome = prepared_.Run();
  }
  // A small job may be done before the other thread gets to it.
  ExpectStoppedOrWhole(outcome, /*may_finish=*/true);

  EXPECT_EQ(prepared_.RunAfresh(), whole_);
}

INSTANTIATE_TEST_SUITE_P(EveryJob, StopTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
