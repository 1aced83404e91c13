#include <gmock/gmock.h>
#include <json/json.h>

#include "job/StepRunner.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

using testing::ContainsRegex;
using testing::ElementsAre;

std::vector<std::string> g_reports;

struct Job {
  int First() { return first_code; }
  int Optional() {
    if (asks_to_stop) JobState() = kJobStopRequested;
    return optional_code;
  }
  int Last() { return kOk; }

  int Run() {
    static constexpr Step<Job> kSteps[] = {
        {&Job::First, "First failed.", /*percent=*/10, "First"},
        {&Job::Optional, kOptionalStep, /*percent=*/20},
        {&Job::Last, "Last failed.", /*percent=*/30, "Last"},
    };
    g_reports.clear();
    const RestoreProgressManager progress(
        [](int, const char* json, int len) { g_reports.emplace_back(json, len); });
    StepRunner steps(progress);
    const int code = steps.RunAll(*this, kSteps);
    if (code == kOk) steps.LogTimeSummary();
    JobState() = kJobIdle;
    return code;
  }

  int first_code = kOk;
  int optional_code = kOk;
  bool asks_to_stop = false;
};

std::string Percent(int percent) { return ProgressToJsonStr(100, percent); }

TEST(StepRunner, GoesOnAfterAnOptionalStepThatCouldNotRead) {
  const test::CapturedLog log;
  EXPECT_EQ(Job{.optional_code = kErrorPrepare}.Run(), kOk);
  EXPECT_THAT(g_reports, ElementsAre(Percent(10), Percent(20), Percent(30)));
  EXPECT_THAT(log.text(), ContainsRegex(R"(TimeSummary total=[0-9.]+ ms \| First=.*%\) \| Last=)"));
}

TEST(StepRunner, EndsAtAFailureOrAFailedWriteOrAStopRequest) {
  const test::CapturedLog log;
  EXPECT_EQ(Job{.first_code = kErrorQuery}.Run(), kErrorQuery);
  EXPECT_THAT(g_reports, ElementsAre());
  EXPECT_THAT(log.text(), ContainsRegex(R"(\[Run]\([0-9]+\): First failed)"));

  EXPECT_EQ(Job{.optional_code = kErrorWrite}.Run(), kErrorWrite);
  EXPECT_THAT(g_reports, ElementsAre(Percent(10)));

  EXPECT_EQ(Job{.asks_to_stop = true}.Run(), kErrorStopped);
  EXPECT_THAT(g_reports, ElementsAre(Percent(10), Percent(20)));
}

TEST(ProgressText, IsWhatJsoncppWouldWrite) {
  Json::StreamWriterBuilder writer;
  writer["commentStyle"] = "None";
  writer["indentation"] = "   ";
  for (const double total : {0.0, 3.0, 100.0, 1e6, -1.2345678901234567e-300}) {
    for (const double current : {0.0, 1.0, 35.0, 15.00004, 100.0, 1e17, -1.2345678901234567e300}) {
      Json::Value report;
      report["current"] = current;
      report["total"] = total;
      if (total != 0) report["ratio"] = current / total;
      EXPECT_EQ(ProgressToJsonStr(total, current), Json::writeString(writer, report));
    }
  }
}

}  // namespace
}  // namespace quendal
