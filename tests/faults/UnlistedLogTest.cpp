// A backup lists each database's log in Manifest.db. A "-wal" that lies on disk under the log's id
// but is no longer listed was left from before a checkpoint, and applied to the main file it would
// undo the phone's newest changes: every job that reads a backup's database passes it over, as
// if it were not there. A log that is listed but missing held the phone's newest rows, so the job
// refuses the backup before it writes anything.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "backup/BackupLayout.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/ReturnCodes.h"
#include "common/StringUtil.h"
#include "samples/IosBackup.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 20;

enum class Change { kUnlist, kUnlistAndRemove, kRemove };

// Takes every log of the folder's backups off their lists, off the disk, or both.
void ChangeLogs(const std::string& folder, Change change) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() != ios_manifest_filename) continue;
    const std::string manifest = entry.path();
    const std::string backup = entry.path().parent_path();
    for (const std::string& id :
         Select(manifest, "SELECT fileID FROM Files WHERE relativePath LIKE '%-wal'")) {
      if (change != Change::kUnlist) fs::remove(GetBackupFilePath(backup, id));
    }
    if (change != Change::kRemove) {
      RunSql(manifest, "DELETE FROM Files WHERE relativePath LIKE '%-wal'");
    }
  }
}

// The job's outcome, with the files it left, on the backup once `change` is made to it.
Outcome RunChanged(const PreparedScenario& prepared, const std::function<void()>& change) {
  prepared.Reset();
  change();
  Outcome outcome = prepared.Run();
  outcome.files = prepared.Files();
  return outcome;
}

class UnlistedLogTest : public testing::TestWithParam<std::string> {};

TEST_P(UnlistedLogTest, IsPassedOverAsIfItWereNotThere) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const auto run = [&](const std::function<void()>& change) {
    return RunChanged(prepared, change);
  };
  const Outcome without_log = run([&] { ChangeLogs(prepared.folder(), Change::kUnlistAndRemove); });
  ASSERT_EQ(without_log.code, 0);
  // Else the log would not matter to the job.
  ASSERT_NE(run([] {}), without_log);

  EXPECT_EQ(run([&] { ChangeLogs(prepared.folder(), Change::kUnlist); }), without_log);
}

// Runs the job after `change`, and expects it refused with nothing written.
void ExpectRefused(const PreparedScenario& prepared, const std::function<void()>& change) {
  prepared.Reset();
  change();
  const auto files = prepared.Files();
  const auto sources = prepared.Sources();
  const CapturedLog log;

  const Outcome outcome = prepared.Run();
  EXPECT_EQ(outcome.code, kErrorNotFound);
  EXPECT_EQ(outcome.result, std::nullopt);
  EXPECT_EQ(prepared.Files(), files);
  EXPECT_EQ(prepared.Sources(), sources);
  EXPECT_THAT(prepared.Strays(), testing::IsEmpty());
  EXPECT_THAT(log.text(), testing::AllOf(testing::HasSubstr("-wal} as {"),
                                         testing::HasSubstr("make a new backup")));
}

TEST_P(UnlistedLogTest, ListedButMissingIsRefusedBeforeAnythingIsWritten) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  ExpectRefused(prepared, [&] { ChangeLogs(prepared.folder(), Change::kRemove); });
}

// Every listed log of the folder's backups, by its path.
std::vector<std::string> ListedLogs(const std::string& folder) {
  std::vector<std::string> logs;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() != ios_manifest_filename) continue;
    for (const std::string& id :
         Select(entry.path(), "SELECT fileID FROM Files WHERE relativePath LIKE '%-wal'")) {
      const std::string log = GetBackupFilePath(entry.path().parent_path().string(), id);
      if (!log.empty() && fs::file_size(log) > 0) logs.push_back(log);
    }
  }
  return logs;
}

// The size of the pages of a log, in its header.
size_t PageSizeOf(const std::string& log) {
  const std::string header = ReadFile(log).substr(0, 12);
  size_t size = 0;
  for (const char byte : header.substr(8)) size = size << 8 | static_cast<unsigned char>(byte);
  return size;
}

// Every Manifest.db of the folder's backups.
std::vector<std::string> Manifests(const std::string& folder) {
  std::vector<std::string> manifests;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() == ios_manifest_filename) manifests.push_back(entry.path());
  }
  return manifests;
}

void RemoveManifests(const std::string& folder) {
  for (const std::string& manifest : Manifests(folder)) fs::remove(manifest);
}

size_t WithinAFrame(const std::string& log) { return fs::file_size(log) - 1000; }
size_t AtAFramesEnd(const std::string& log) { return fs::file_size(log) - 24 - PageSizeOf(log); }

// A copy of a log that ended early is not a whole number of frames; one that ended at a frame's end
// is not of the size that the backup recorded. A backup without Manifest.db records no size, and
// the frames tell all the same.
TEST_P(UnlistedLogTest, ACopyCutShortIsRefusedBeforeAnythingIsWritten) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const std::pair<const char*, size_t (*)(const std::string&)> cuts[] = {
      {"within a frame", WithinAFrame},
      {"at the end of a frame", AtAFramesEnd},
  };
  for (const auto& [cut, size_of] : cuts) {
    SCOPED_TRACE(cut);
    ExpectRefused(prepared, [&] {
      for (const std::string& log : ListedLogs(prepared.folder())) {
        fs::resize_file(log, size_of(log));
      }
    });
  }

  SCOPED_TRACE("within a frame, without Manifest.db");
  prepared.Reset();
  RemoveManifests(prepared.folder());
  if (prepared.Run().code != kOk) return;  // The job needs one.
  ExpectRefused(prepared, [&] {
    for (const std::string& log : ListedLogs(prepared.folder())) {
      fs::resize_file(log, WithinAFrame(log));
    }
    RemoveManifests(prepared.folder());
  });
}

// SQLite itself may leave a log that ends within a frame, as it cuts one to its size limit after a
// reset, and passes over a part of a frame at its end, or a log shorter than its header. A copy of
// the size that the backup records is whole, and read as the phone reads it.
TEST_P(UnlistedLogTest, OfTheRecordedSizeIsReadAsThePhoneReadsIt) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const auto run_cut = [&](size_t (*size_of)(const std::string&)) {
    prepared.Reset();
    for (const std::string& manifest : Manifests(prepared.folder())) {
      for (const std::string& log : ListedLogs(GetParentPath(manifest))) {
        fs::resize_file(log, size_of(log));
        samples::RecordFileSize(manifest, log);
      }
    }
    Outcome outcome = prepared.Run();
    outcome.files = prepared.Files();
    return outcome;
  };
  const Outcome at_a_frames_end = run_cut(AtAFramesEnd);
  EXPECT_EQ(at_a_frames_end.code, kOk);
  EXPECT_EQ(run_cut(WithinAFrame), at_a_frames_end);
  EXPECT_EQ(run_cut([](const std::string&) -> size_t { return 10; }).code, kOk);
}

// The phone passes over a log whose frames do not belong to the main file: a job that reads it does
// too, and one that carries it to another backup carries it as it is.
TEST_P(UnlistedLogTest, ThatIsWholeButNotValidIsPassedOver) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const auto run = [&](const std::function<void()>& change) {
    return RunChanged(prepared, change);
  };
  const Outcome without_log = run([&] { ChangeLogs(prepared.folder(), Change::kUnlistAndRemove); });
  const Outcome with_log = run([] {});
  constexpr std::streamoff kSaltAt = 16;
  const Outcome not_valid = run([&] {
    for (const std::string& log : ListedLogs(prepared.folder())) {
      std::fstream file(log, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(kSaltAt);
      file.write("salt", 4);
    }
  });
  EXPECT_EQ(not_valid.code, 0);
  EXPECT_THAT(not_valid, testing::AnyOf(testing::Eq(without_log), testing::Eq(with_log)));
}

// The labels are read long after the chats, and the job refuses before it writes anything all the
// same.
class MissingLabelLogTest : public testing::TestWithParam<std::string> {};

TEST_P(MissingLabelLogTest, IsRefusedBeforeAnythingIsWritten) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  ExpectRefused(prepared, [&] {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prepared.folder())) {
      if (entry.path().filename() != ios_manifest_filename) continue;
      samples::IosBackup(entry.path().parent_path())
          .List(kWhatsAppBusinessDomain, Concat(kIosLabelStorePath, kWalSuffix));
    }
  });
}

INSTANTIATE_TEST_SUITE_P(EveryJobThatReadsLabels, MissingLabelLogTest,
                         testing::Values("ios-to-android-business", "older-ios-to-android-business",
                                         "merge-into-ios-business"),
                         TestNameOf);

INSTANTIATE_TEST_SUITE_P(EveryJobThatReadsALog, UnlistedLogTest,
                         testing::ValuesIn(ScenarioNames([](const samples::Scenario& scenario) {
                           return scenario.name.ends_with("-wal");
                         })),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
