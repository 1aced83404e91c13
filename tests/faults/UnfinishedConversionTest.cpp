// A merge into the folder of a conversion that was stopped or killed halfway, as by a host that
// went on regardless: the merge refuses it and changes nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <tuple>

#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "interface/lib_quendal.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/AndroidMerge.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "samples/whatsapp/IosMerge.h"
#include "tests/faults/FaultyRenames.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "whatsapp/model/Edition.h"

namespace quendal::test {
namespace {

using testing::HasSubstr;
namespace fs = std::filesystem;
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

whatsapp::History Phone(bool is_business = false) {
  return whatsapp::Generate(
      {.messages = 60, .chats = 4, .is_business = is_business, .first_chat = 2, .seed = 1});
}

void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.conversion; }

const Pair kIntoIos = {"android-to-ios",
                       [](const std::string& folder) { WriteIosBackup(Phone(), folder); },
                       [](const std::string& phone, const std::string& out) {
                         return whatsapp::MergeIntoIosJob(phone, out, /*is_business=*/false);
                       },
                       QN_ERROR_OPEN_DATABASE};

const Pair kIntoIosBusiness = {
    "android-to-ios-business",
    [](const std::string& folder) { WriteIosBackup(Phone(true), folder); },
    [](const std::string& phone, const std::string& out) {
      return whatsapp::MergeIntoIosJob(phone, out, /*is_business=*/true);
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

// A conversion gives its stores their names one by one. Cut before any of those renames, by a
// failure or a kill, it leaves what the merge refuses, and the next run into the folder replaces
// it, so that the merge then takes it.
class RenameCutTest : public testing::TestWithParam<std::tuple<Pair, RenameFault>> {
 protected:
  const Pair& pair() const { return std::get<0>(GetParam()); }

  const PreparedScenario prepared_{ScenarioNamed(pair().conversion), kMessages};
  const std::string phone_ = prepared_.folder() + "/phone";
  const std::string out_ = prepared_.folder() + "/out";
};

TEST_P(RenameCutTest, IsRefusedByTheMergeUntilTheNextRunReplacesIt) {
  const RenameFault fault = std::get<1>(GetParam());
  FaultyRenames renames;
  const Outcome whole = prepared_.RunAfresh();
  ASSERT_EQ(whole.code, QN_OK);
  const int64_t count = renames.renames();
  ASSERT_GE(count, 1);
  for (int64_t rename = 1; rename <= count; ++rename) {
    SCOPED_TRACE(testing::Message() << "cut before rename " << rename << " of " << count);
    prepared_.Reset();
    renames.FailRename(rename, fault);
    if (fault == RenameFault::kKill) {
      ASSERT_TRUE(prepared_.RunUntilKilled());
    } else {
      EXPECT_EQ(prepared_.Run().code, QN_ERROR_EXECUTE);
    }
    renames.FailRename(0, fault);
    pair().write_phone(phone_);
    const auto before = Snapshot(prepared_.folder());
    {
      const CapturedLog log;
      EXPECT_EQ(RunJob(pair().merge(phone_, out_)).code, pair().refusal);
      EXPECT_THAT(log.text(), HasSubstr("did not finish. Convert again, then merge."));
    }
    EXPECT_EQ(Snapshot(prepared_.folder()), before);

    fs::remove_all(phone_);
    EXPECT_EQ(prepared_.Run().code, QN_OK) << "the next run does not replace what the cut one left";
    EXPECT_EQ(prepared_.Files(), whole.files);
    pair().write_phone(phone_);
    EXPECT_EQ(RunJob(pair().merge(phone_, out_)).code, QN_OK);
    for (const auto& [file, digest] : Snapshot(out_)) {
      EXPECT_THAT(file, testing::Not(HasSubstr(".partial")));
    }
    fs::remove_all(phone_);
    if (HasFailure()) return;
  }
}

std::string RenameCutName(const testing::TestParamInfo<std::tuple<Pair, RenameFault>>& info) {
  const auto& [pair, fault] = info.param;
  return TestNameOf({pair.conversion, info.index}) +
         (fault == RenameFault::kFail ? "_failed" : "_killed");
}

INSTANTIATE_TEST_SUITE_P(EveryConversionThatAMergeTakes, RenameCutTest,
                         testing::Combine(testing::Values(kIntoIos, kIntoIosBusiness, kIntoAndroid),
                                          testing::Values(RenameFault::kFail, RenameFault::kKill)),
                         RenameCutName);

std::string ContentOf(const std::string& path) {
  std::ostringstream content;
  content << std::ifstream(path, std::ios::binary).rdbuf();
  return content.str();
}

// What an earlier version of a conversion into Android left under the store's own name, and what a
// host or a user renamed from ".partial": the merge tells either from a finished conversion.
struct AndroidConversion {
  const char* name;
  bool is_business;
  int refusal;          // What the merge gives one without the mark,
  const char* because;  // and what its log says of it.
  int finished_code;    // What the merge gives a finished one.
};

constexpr char kUnmarked[] =
    "} bears no mark of a finished conversion: the conversion into that folder did not finish, an "
    "earlier version made it, or it is no conversion. Convert again, then merge.";
// A conversion by the older converter cannot be merged, however whole: converting again with it
// would not help.
constexpr char kOlderLayout[] =
    "} has no table \"message\": it is in the older layout that an older converter writes. "
    "Convert with ios-to-android, then merge.";

void PrintTo(const AndroidConversion& conversion, std::ostream* out) { *out << conversion.name; }

class MarklessConversionTest : public testing::TestWithParam<AndroidConversion> {
 protected:
  const AndroidConversion& conversion() const { return GetParam(); }

  // Merges the phone into what the conversion left, and says whether that was refused for what it
  // is, with nothing changed.
  void ExpectRefused() const {
    whatsapp::WriteAndroidAppData(Phone(conversion().is_business), phone_);
    const auto before = Snapshot(prepared_.folder());
    const CapturedLog log;
    const JobRun merge = RunJob(Merge());
    EXPECT_EQ(merge.code, conversion().refusal);
    EXPECT_FALSE(merge.text);
    EXPECT_THAT(log.text(), HasSubstr(conversion().because));
    EXPECT_EQ(Snapshot(prepared_.folder()), before);
    fs::remove_all(phone_);
  }

  Job Merge() const {
    return whatsapp::MergeIntoAndroidJob(phone_, out_, conversion().is_business);
  }

  const PreparedScenario prepared_{ScenarioNamed(conversion().name), kMessages};
  const std::string phone_ = prepared_.folder() + "/phone";
  const std::string out_ = prepared_.folder() + "/out";
  const std::string store_ = out_ + "/" + android_whatsapp_filename;
};

TEST_P(MarklessConversionTest, IsRefusedByTheMergeWhileAFinishedOneIsMerged) {
  prepared_.Reset();
  const JobRun whole = RunJob(prepared_.scenario().job(prepared_.folder()));
  ASSERT_EQ(whole.code, QN_OK);
  const size_t reports = whole.reports.size();
  ASSERT_GE(reports, 4);
  for (const size_t report : {reports / 4, reports / 2, reports - 1}) {
    SCOPED_TRACE(testing::Message() << "killed at report " << report << " of " << reports);
    prepared_.Reset();
    ASSERT_TRUE(prepared_.RunKilledAt(report)) << "the conversion finished";
    ASSERT_FALSE(fs::exists(store_));
    // As the tool that someone opens it with to look leaves it, with its log folded in.
    RunSql(UnfinishedPath(store_), "PRAGMA wal_checkpoint(TRUNCATE)");
    fs::rename(UnfinishedPath(store_), store_);
    ExpectRefused();
  }

  prepared_.Reset();
  ASSERT_EQ(prepared_.Run().code, QN_OK);
  const std::string finished = ContentOf(store_);
  RunSql(store_, "DELETE FROM props WHERE key = 'conversion_finished'");
  ExpectRefused();

  PutFile(store_, finished);
  whatsapp::WriteAndroidAppData(Phone(conversion().is_business), phone_);
  EXPECT_EQ(RunJob(Merge()).code, conversion().finished_code);
}

INSTANTIATE_TEST_SUITE_P(
    EveryConversionIntoAndroid, MarklessConversionTest,
    testing::Values(AndroidConversion{"ios-to-android", false, QN_ERROR_OPEN_DATABASE, kUnmarked,
                                      QN_OK},
                    AndroidConversion{"ios-to-android-business", true, QN_ERROR_OPEN_DATABASE,
                                      kUnmarked, QN_OK},
                    AndroidConversion{"older-ios-to-android", false, QN_ERROR_PREPARE, kOlderLayout,
                                      QN_ERROR_PREPARE},
                    AndroidConversion{"older-ios-to-android-business", true, QN_ERROR_PREPARE,
                                      kOlderLayout, QN_ERROR_PREPARE}),
    [](const testing::TestParamInfo<AndroidConversion>& info) {
      return TestNameOf({info.param.name, info.index});
    });

// The older converter replaces an earlier result, with or without a label store. Whichever of its
// renames fails, the earlier result's databases stay as they were, or wait whole under their names
// with ".earlier" appended, and the log says which; never does a chat store of one run stand beside
// the labels of another. So too when a run killed before any of its renames came first. The next
// run replaces what is left.
enum class EarlierLabels { kSome, kNone };

class OlderConversionRenameCut
    : public testing::TestWithParam<std::tuple<RenameFault, EarlierLabels>> {};

TEST_P(OlderConversionRenameCut, LeavesTheEarlierDatabasesAsTheyWereOrAsideWhole) {
  const auto [first_fault, earlier_labels_kept] = GetParam();
  const bool has_earlier_labels = earlier_labels_kept == EarlierLabels::kSome;
  const PreparedScenario prepared(ScenarioNamed("older-android-to-ios-business"), kMessages);
  const std::string chats = prepared.folder() + "/out/" + kWhatsAppBusiness.chat_db;
  const std::string labels = prepared.folder() + "/out/" + ios_whatsapp_business_label_db;
  std::string earlier_chats;
  std::string earlier_labels;
  const auto write_earlier = [&] {
    prepared.Reset();
    ASSERT_EQ(prepared.Run().code, QN_OK);
    RunSql(chats, "DELETE FROM ZWAMESSAGE WHERE Z_PK = (SELECT MAX(Z_PK) FROM ZWAMESSAGE)");
    if (has_earlier_labels) {
      RunSql(labels, "UPDATE ZWASMBLABEL SET ZNAME = 'earlier'");
    } else {
      ASSERT_TRUE(fs::remove(labels));
    }
    earlier_chats = ContentOf(chats);
    earlier_labels = ContentOf(labels);
  };
  const auto expect_earlier_standing = [&] {
    EXPECT_TRUE(ContentOf(chats) == earlier_chats) << "the earlier chat store is not as it was";
    EXPECT_EQ(fs::exists(labels), has_earlier_labels)
        << "the labels of another run stand beside it";
    EXPECT_TRUE(ContentOf(labels) == earlier_labels) << "the labels of another run stand beside it";
  };
  FaultyRenames renames;
  const Outcome whole = prepared.RunAfresh();
  write_earlier();
  renames.FailRename(0, RenameFault::kFail);
  ASSERT_EQ(prepared.Run().code, QN_OK);
  const int64_t count = renames.renames();

  const bool killed_first = first_fault == RenameFault::kKill;
  for (int64_t kill = killed_first ? 1 : 0; kill <= (killed_first ? count : 0); ++kill) {
    for (int64_t rename = 1;; ++rename) {
      SCOPED_TRACE(testing::Message() << "killed before rename " << kill << " of " << count
                                      << ", then rename " << rename << " fails");
      write_earlier();
      if (kill > 0) {
        renames.FailRename(kill, RenameFault::kKill);
        ASSERT_TRUE(prepared.RunUntilKilled());
        if (fs::exists(chats)) expect_earlier_standing();
      }
      const CapturedLog log;
      renames.FailRename(rename, RenameFault::kFail);
      const int code = prepared.Run().code;
      const bool failed = renames.has_failed();
      renames.FailRename(0, RenameFault::kFail);
      if (!failed) break;  // Each of the run's renames has failed in turn.

      EXPECT_NE(code, QN_OK);
      if (fs::exists(chats)) {
        expect_earlier_standing();
        EXPECT_FALSE(fs::exists(chats + ".earlier") || fs::exists(labels + ".earlier"))
            << "something is left aside beside the earlier result";
        EXPECT_THAT(log.text(), HasSubstr("The earlier result's databases in {"));
        EXPECT_THAT(log.text(), HasSubstr("} are as they were"));
      } else {
        EXPECT_TRUE(ContentOf(chats + ".earlier") == earlier_chats) << "no earlier chat store";
        const std::string aside = labels + ".earlier";
        EXPECT_TRUE(ContentOf(fs::exists(aside) ? aside : labels) == earlier_labels)
            << "no earlier label store";
        EXPECT_THAT(log.text(), HasSubstr("} is set aside under its names with \".earlier\""));
      }
      EXPECT_EQ(prepared.Run().code, QN_OK);
      EXPECT_EQ(prepared.Files(), whole.files);
      if (HasFailure()) return;
    }
  }
}

std::string OlderRenameCutName(
    const testing::TestParamInfo<std::tuple<RenameFault, EarlierLabels>>& info) {
  const auto& [fault, labels] = info.param;
  return std::string(fault == RenameFault::kFail ? "failed" : "killed_first") +
         (labels == EarlierLabels::kSome ? "" : "_without_earlier_labels");
}

INSTANTIATE_TEST_SUITE_P(FailedOrKilledFirst, OlderConversionRenameCut,
                         testing::Combine(testing::Values(RenameFault::kFail, RenameFault::kKill),
                                          testing::Values(EarlierLabels::kSome,
                                                          EarlierLabels::kNone)),
                         OlderRenameCutName);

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
