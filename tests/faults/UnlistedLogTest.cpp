// A backup lists each database's log in Manifest.db. A "-wal" that lies on disk under the log's id
// but is no longer listed was left from before a checkpoint, and applied to the main file it would
// undo the phone's newest changes: every job that reads a backup's database passes it over, as
// if it were not there.

#include <gtest/gtest.h>

#include <filesystem>

#include "backup/BackupLayout.h"
#include "common/RestoreCommon.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 20;

// Takes every log off the lists of the folder's backups, and with `remove` off the disk too.
void Unlist(const std::string& folder, bool remove) {
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().filename() != ios_manifest_filename) continue;
    const std::string manifest = entry.path();
    const std::string backup = entry.path().parent_path();
    for (const std::string& id :
         Select(manifest, "SELECT fileID FROM Files WHERE relativePath LIKE '%-wal'")) {
      if (remove) fs::remove(GetBackupFilePath(backup, id));
    }
    RunSql(manifest, "DELETE FROM Files WHERE relativePath LIKE '%-wal'");
  }
}

class UnlistedLogTest : public testing::TestWithParam<std::string> {};

TEST_P(UnlistedLogTest, IsPassedOverAsIfItWereNotThere) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const auto run = [&](const std::function<void()>& change) {
    prepared.Reset();
    change();
    Outcome outcome = prepared.Run();
    outcome.files = prepared.Files();
    return outcome;
  };
  const Outcome without_log = run([&] { Unlist(prepared.folder(), /*remove=*/true); });
  ASSERT_EQ(without_log.code, 0);
  // Else the log would not matter to the job.
  ASSERT_NE(run([] {}), without_log);

  EXPECT_EQ(run([&] { Unlist(prepared.folder(), /*remove=*/false); }), without_log);
}

INSTANTIATE_TEST_SUITE_P(EveryJobThatReadsALog, UnlistedLogTest,
                         testing::ValuesIn(ScenarioNames([](const samples::Scenario& scenario) {
                           return scenario.name.ends_with("-wal");
                         })),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
