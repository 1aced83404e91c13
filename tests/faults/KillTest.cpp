// Every job that leaves a mark of a finished result, killed at its progress reports in turn: no
// code of the job's own runs after the kill, and still no half result looks finished.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/faults/FaultyRenames.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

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

// A job that gives its files their names one by one may be cut between any two; and the next run
// into the folder replaces what the killed one left.
TEST_P(KillTest, LeavesNothingThatLooksFinishedButTheWholeResultBetweenItsRenames) {
  FaultyRenames renames;
  const Outcome whole = prepared_.RunAfresh();
  const int64_t count = renames.renames();
  const auto sources = prepared_.Sources();
  for (int64_t rename = 1; rename <= count; ++rename) {
    SCOPED_TRACE(testing::Message() << "killed before rename " << rename << " of " << count);
    prepared_.Reset();
    renames.FailRename(rename, RenameFault::kKill);
    ASSERT_TRUE(prepared_.RunUntilKilled());
    renames.FailRename(0, RenameFault::kKill);
    EXPECT_THAT(prepared_.MarksLeft(), testing::IsEmpty()) << "a killed run looks finished";
    EXPECT_EQ(prepared_.Sources(), sources);

    const Outcome next = prepared_.Run();
    EXPECT_EQ(next.code, whole.code) << "the next run does not replace what the killed one left";
    EXPECT_EQ(prepared_.Files(), whole.files);
    if (HasFailure()) return;
  }
}

// A power cut, unlike a kill, may take back what the system had not yet written to the disk: every
// database of the result is there before the mark of a finished result is named.
TEST_P(KillTest, PutsEveryDatabaseOfTheResultOnTheDiskBeforeItsMarkIsNamed) {
  const FaultyRenames renames;
  ASSERT_EQ(prepared_.RunAfresh().code, 0);
  const std::vector<std::string> events = renames.events();
  const std::string folder = fs::canonical(prepared_.folder());
  for (const std::string& mark : prepared_.scenario().result_marks) {
    SCOPED_TRACE(mark);
    const auto named = std::ranges::find_if(events, [&](const std::string& event) {
      return event.starts_with("rename ") && event.ends_with("/" + mark);
    });
    ASSERT_NE(named, events.end()) << "the mark is not named last";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
      const std::string file = entry.path();
      const std::string relative = entry.path().lexically_relative(folder);
      const bool is_source = std::ranges::any_of(prepared_.scenario().sources, [&](auto& source) {
        return relative.starts_with(source + "/");
      });
      if (!entry.is_regular_file() || !IsDatabase(file) || is_source) continue;
      const auto flushed = [&](const std::string& event) {
        return event == "flush " + file || event == "flush " + file + ".partial";
      };
      EXPECT_TRUE(std::any_of(events.begin(), named, flushed)) << file << " is not on the disk";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJobWithAMark, KillTest,
                         testing::ValuesIn(ScenarioNames([](const auto& job) {
                           return !job.result_marks.empty();
                         })),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
