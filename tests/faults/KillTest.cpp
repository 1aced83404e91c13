// Every job that leaves a mark of a finished result, killed at its progress reports in turn: no
// code of the job's own runs after the kill, and still no half result looks finished.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"

namespace quendal::test {
namespace {

constexpr int kMessages = 40;
constexpr size_t kMostRuns = 20;

class KillTest : public testing::TestWithParam<std::string> {
 protected:
  const PreparedScenario prepared_{ScenarioNamed(GetParam()), kMessages};
};

// Only a job killed once all was written, at its last reports, leaves its result, and whole.
TEST_P(KillTest, LeavesNothingThatLooksFinishedButTheWholeResult) {
  const Outcome whole = prepared_.RunAfresh();
  const size_t reports = whole.reports;
  const auto sources = prepared_.Sources();
  const size_t stride = std::max<size_t>(1, reports / kMostRuns);
  for (size_t report = 1; report <= reports; report += stride) {
    SCOPED_TRACE(testing::Message() << "killed at report " << report << " of " << reports);
    prepared_.Reset();
    ASSERT_TRUE(prepared_.RunKilledAt(report));
    if (!prepared_.MarksLeft().empty()) {
      EXPECT_EQ(prepared_.Files(), whole.files) << "a killed run left a half result";
    }
    EXPECT_EQ(prepared_.Sources(), sources);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJobWithAMark, KillTest,
                         testing::ValuesIn(ScenarioNames([](const auto& job) {
                           return !job.result_marks.empty();
                         })),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
