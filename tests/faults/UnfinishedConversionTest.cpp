// A merge into the folder of a conversion that was stopped or killed halfway, as by a host that
// went on regardless: the merge refuses it and changes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <tuple>

#include "interface/lib_quendal.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/AndroidMerge.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "samples/whatsapp/IosMerge.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

using testing::HasSubstr;
namespace whatsapp = samples::whatsapp;

constexpr int kMessages = 200;
constexpr double kHalfway = 50;

// A conversion and the merge that takes its folder.
struct Pair {
  const char* conversion;
  std::function<void(const std::string& phone_folder)> write_phone;
  std::function<Job(const std::string& phone_folder, const std::string& out_folder)> merge;
  int refusal;
};

whatsapp::History Phone() {
  return whatsapp::Generate({.messages = 60, .chats = 4, .first_chat = 2, .seed = 1});
}

void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.conversion; }

const Pair kIntoIos = {"android-to-ios",
                       [](const std::string& folder) { WriteIosBackup(Phone(), folder); },
                       [](const std::string& phone, const std::string& out) {
                         return whatsapp::MergeIntoIosJob(phone, out, /*is_business=*/false);
                       },
                       QN_ERROR_OPEN_DATABASE};

const Pair kIntoAndroid = {
    "ios-to-android", [](const std::string& folder) { WriteAndroidAppData(Phone(), folder); },
    [](const std::string& phone, const std::string& out) {
      return whatsapp::MergeIntoAndroidJob(phone, out, /*is_business=*/false);
    },
    QN_ERROR_NOT_FOUND};

enum class Ending { kStopped, kKilled };

class UnfinishedConversionTest : public testing::TestWithParam<std::tuple<Pair, Ending>> {
 protected:
  const Pair& pair() const { return std::get<0>(GetParam()); }

  // The number of the first report at or past half of the job.
  size_t HalfwayReport() const {
    prepared_.Reset();
    const JobRun whole = RunJob(prepared_.scenario().job(prepared_.folder()));
    EXPECT_EQ(whole.code, QN_OK);
    const auto halfway = std::ranges::find_if(
        whole.reports, [](const Report& report) { return report.current >= kHalfway; });
    EXPECT_NE(halfway, whole.reports.end());
    return halfway - whole.reports.begin() + 1;
  }

  // Runs the conversion afresh up to that report, and ends it there.
  void EndConversionAt(size_t report, Ending ending) const {
    prepared_.Reset();
    if (ending == Ending::kStopped) {
      EXPECT_EQ(prepared_.Run(StopAtReport(report)).code, QN_ERROR_STOPPED);
      return;
    }
    EXPECT_TRUE(prepared_.RunKilledAt(report)) << "the conversion finished";
  }

  const PreparedScenario prepared_{ScenarioNamed(pair().conversion), kMessages};
  const std::string phone_ = prepared_.folder() + "/phone";
  const std::string out_ = prepared_.folder() + "/out";
};

std::string NameOf(const testing::TestParamInfo<std::tuple<Pair, Ending>>& info) {
  const auto& [pair, ending] = info.param;
  return TestNameOf({pair.conversion, info.index}) +
         (ending == Ending::kStopped ? "_stopped" : "_killed");
}

TEST_P(UnfinishedConversionTest, IsRefusedByTheMergeWithNothingChangedUntilConvertedAgain) {
  EndConversionAt(HalfwayReport(), std::get<1>(GetParam()));
  pair().write_phone(phone_);
  const auto before = Snapshot(prepared_.folder());

  const CapturedLog log;
  const JobRun merge = RunJob(pair().merge(phone_, out_));

  EXPECT_EQ(merge.code, pair().refusal);
  EXPECT_FALSE(merge.text);
  EXPECT_THAT(log.text(), HasSubstr("did not finish. Convert again, then merge."));
  EXPECT_EQ(Snapshot(prepared_.folder()), before);

  // As the log says: the next conversion replaces what the last one left.
  ASSERT_EQ(prepared_.Run().code, QN_OK);
  EXPECT_EQ(RunJob(pair().merge(phone_, out_)).code, QN_OK);
  for (const auto& [file, digest] : Snapshot(out_)) {
    EXPECT_THAT(file, testing::Not(HasSubstr(".partial")));
  }
}

INSTANTIATE_TEST_SUITE_P(BothMerges, UnfinishedConversionTest,
                         testing::Combine(testing::Values(kIntoIos, kIntoAndroid),
                                          testing::Values(Ending::kStopped, Ending::kKilled)),
                         NameOf);

// An earlier version wrote the chat store in place, and a stopped run left it without the
// counters that a conversion writes last.
TEST(UnfinishedConversion, AChatStoreWithoutCountersIsRefusedByTheMerge) {
  const TempFolder folder;
  const std::string store = whatsapp::WriteConvertedToIos(whatsapp::Generate(), folder / "out");
  RunSql(store, "DELETE FROM Z_PRIMARYKEY");
  WriteIosBackup(Phone(), folder / "phone");
  const auto before = Snapshot(folder.path());

  const CapturedLog log;
  const JobRun merge = RunJob(whatsapp::MergeIntoIosJob(folder / "phone", folder / "out", false));

  EXPECT_EQ(merge.code, QN_ERROR_OPEN_DATABASE);
  EXPECT_THAT(log.text(), HasSubstr("is no finished conversion: Z_PRIMARYKEY is empty."));
  EXPECT_EQ(Snapshot(folder.path()), before);
}

}  // namespace
}  // namespace quendal::test
