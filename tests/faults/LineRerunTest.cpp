// A LINE conversion run again into the folder of its earlier result, whose map
// line-update-attachments still needs: cut by a failure or a kill before any of its renames, it
// leaves the earlier result byte for byte under its names, or aside for the next run to give back;
// never a result of two runs, nor none at all once the next run has set up.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <tuple>

#include "interface/lib_quendal.h"
#include "tests/faults/FaultyRenames.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr int kMessages = 40;

struct Rerun {
  const char* conversion;
  double set_up_percent;  // The report that follows the set-up of the output folder.
};

void PrintTo(const Rerun& rerun, std::ostream* out) { *out << rerun.conversion; }

constexpr Rerun kReruns[] = {{"line-android-to-ios", 10}, {"line-ios-to-android", 40}};

class LineRerunTest : public testing::TestWithParam<std::tuple<Rerun, RenameFault>> {
 protected:
  const Rerun& rerun() const { return std::get<0>(GetParam()); }

  // The map and the databases, by their names in the folder.
  std::vector<std::string> ResultFiles() const {
    std::vector<std::string> files = prepared_.scenario().result_marks;
    std::ranges::copy(prepared_.scenario().databases, std::back_inserter(files));
    return files;
  }

  // The bytes of the result's files as they stand.
  std::map<std::string, std::string> Result() const {
    std::map<std::string, std::string> result;
    for (const std::string& file : ResultFiles()) {
      result[file] = ReadFile(prepared_.folder() + "/" + file);
    }
    return result;
  }

  // A finished result, each of its files changed so that it differs from the next run's.
  std::map<std::string, std::string> WriteEarlier() const {
    prepared_.Reset();
    EXPECT_EQ(prepared_.Run().code, QN_OK);
    for (const std::string& database : prepared_.scenario().databases) {
      RunSql(prepared_.folder() + "/" + database, "PRAGMA user_version = 7");
    }
    for (const std::string& mark : prepared_.scenario().result_marks) {
      const std::string map = prepared_.folder() + "/" + mark;
      PutFile(map, ReadFile(map) + "\n");
    }
    return Result();
  }

  size_t SetUpReport() const {
    prepared_.Reset();
    const JobRun whole = RunJob(prepared_.scenario().job(prepared_.folder()));
    const auto set_up = std::ranges::find_if(whole.reports, [&](const Report& report) {
      return report.current == rerun().set_up_percent;
    });
    EXPECT_NE(set_up, whole.reports.end());
    return set_up - whole.reports.begin() + 1;
  }

  const PreparedScenario prepared_{ScenarioNamed(rerun().conversion), kMessages};
};

TEST_P(LineRerunTest, LeavesTheEarlierResultByteForByteOrTheNextRunGivesItBack) {
  const RenameFault fault = std::get<1>(GetParam());
  const size_t set_up_report = SetUpReport();
  FaultyRenames renames;
  const Outcome whole = prepared_.RunAfresh();
  WriteEarlier();
  renames.FailRename(0, fault);
  ASSERT_EQ(prepared_.Run().code, QN_OK);
  const int64_t count = renames.renames();
  ASSERT_GE(count, 1);

  for (int64_t rename = 1; rename <= count; ++rename) {
    SCOPED_TRACE(testing::Message() << "cut before rename " << rename << " of " << count);
    const auto earlier = WriteEarlier();
    const auto before = Snapshot(prepared_.folder());
    renames.FailRename(rename, fault);
    if (fault == RenameFault::kKill) {
      ASSERT_TRUE(prepared_.RunUntilKilled());
      renames.FailRename(0, fault);
      // The next run gives it back as it sets up, and this one stops right after.
      EXPECT_EQ(prepared_.Run(StopAtReport(set_up_report)).code, QN_ERROR_STOPPED);
    } else {
      const CapturedLog log;
      EXPECT_NE(prepared_.Run().code, QN_OK);
      renames.FailRename(0, fault);
      EXPECT_THAT(log.text(), HasSubstr("} is as it was: the new one could not take its place"));
    }
    EXPECT_TRUE(Result() == earlier) << "the earlier result is not as it was";
    for (const auto& [file, digest] : Snapshot(prepared_.folder())) {
      EXPECT_TRUE(file.ends_with(".partial") || before.contains(file)) << file << " is left";
    }

    EXPECT_EQ(prepared_.Run().code, QN_OK) << "the next run does not replace the earlier result";
    EXPECT_EQ(prepared_.Files(), whole.files);
    if (HasFailure()) return;
  }
}

std::string NameOf(const testing::TestParamInfo<std::tuple<Rerun, RenameFault>>& info) {
  const auto& [rerun, fault] = info.param;
  return TestNameOf({rerun.conversion, info.index}) +
         (fault == RenameFault::kFail ? "_failed" : "_killed");
}

INSTANTIATE_TEST_SUITE_P(BothConversions, LineRerunTest,
                         testing::Combine(testing::ValuesIn(kReruns),
                                          testing::Values(RenameFault::kFail, RenameFault::kKill)),
                         NameOf);

}  // namespace
}  // namespace quendal::test
