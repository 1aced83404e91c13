#include <gmock/gmock.h>

#include <filesystem>

#include "backup/BackupDatabase.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "samples/Database.h"
#include "samples/IosBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

using samples::IosBackup;
using testing::AnyOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

constexpr std::string_view kSchema[] = {"CREATE TABLE note (id INTEGER PRIMARY KEY, text TEXT)"};
constexpr DeviceFile kNotes = {kHomeDomain, "Library/Notes/notes.sqlite"};
constexpr int kNotesCount = 10;
constexpr int kInMainFile = 7;

int64_t CountNotes(SQLite3Wrapper& db) {
  int64_t count = -1;
  EXPECT_EQ(db.QueryInt("SELECT count(*) FROM note", {}, count), kOk);
  return count;
}

// A backup, in a folder whose name means something in a URI, whose newest notes lie only in the
// log that it keeps apart.
std::string WriteNotes(IosBackup& backup) {
  const std::string database = backup.List(kNotes.domain, kNotes.relative_path);
  samples::WriteDatabase(database, kSchema, [](SQLite3Wrapper& db) {
    for (int i = 1; i <= kNotesCount; ++i) {
      RETURN_IF_ERROR(db.Execute("INSERT INTO note VALUES (?, 'Note')", {i}));
    }
    return kOk;
  });
  const samples::TableRows newest[] = {{"note", "id > " + std::to_string(kInMainFile)}};
  backup.LeaveInWal(kNotes.domain, kNotes.relative_path, newest);
  return database;
}

TEST(BackupDatabase, ReadsTheLogThatTheBackupKeepsApartAndChangesNothing) {
  for (const auto layout : {IosBackup::kFlat, IosBackup::kTwoLevel, IosBackup::kSnapshot}) {
    SCOPED_TRACE(layout);
    const TempFolder top;
    IosBackup backup(top / "a b&c=d%25e?f#g", layout);
    const std::string database = WriteNotes(backup);
    const auto before = Snapshot(top.path());
    for (const auto& [entry, digest] : before) {
      EXPECT_THAT(entry, Not(AnyOf(EndsWith("-wal"), EndsWith("-shm"), HasSubstr("whole"))));
    }

    const std::string wal = FindBackupWal(backup.folder(), kNotes);
    ASSERT_FALSE(ReadFile(wal).empty());
    SQLite3Wrapper manifest;
    ASSERT_EQ(manifest.OpenSource(backup.manifest_path()), kOk);
    std::string listed;
    ASSERT_EQ(FindListedWal(manifest, GetFileName(database), backup.folder(), listed), kOk);
    EXPECT_EQ(listed, wal);

    // Two connections at once, each with its own view.
    SQLite3Wrapper whole, main_file;
    ASSERT_EQ(OpenBackupDatabase(whole, database, backup.folder(), kNotes), kOk);
    ASSERT_EQ(main_file.OpenSourceWithWal(database, ""), kOk);
    EXPECT_EQ(CountNotes(whole), kNotesCount);
    EXPECT_EQ(CountNotes(main_file), kInMainFile);
    EXPECT_EQ(Snapshot(top.path()), before);
    whole.CloseDB();
    main_file.CloseDB();
    EXPECT_EQ(Snapshot(top.path()), before);
  }
}

TEST(BackupDatabase, WithoutALogThatHoldsDataReadsTheMainFileAlone) {
  const TempFolder top;
  IosBackup backup(top.path());
  const std::string database = WriteNotes(backup);
  EXPECT_EQ(FindBackupWal(backup.folder(), {kNotes.domain, "Library/Notes/other.sqlite"}), "");

  // A phone that had checkpointed, and the backup records the size it left.
  PutFile(FindBackupWal(backup.folder(), kNotes), "");
  samples::RecordFileSize(backup.manifest_path(), FindBackupWal(backup.folder(), kNotes));
  const auto before = Snapshot(top.path());
  SQLite3Wrapper db;
  ASSERT_EQ(OpenBackupDatabase(db, database, backup.folder(), kNotes), kOk);
  EXPECT_EQ(CountNotes(db), kInMainFile);
  db.CloseDB();
  EXPECT_EQ(Snapshot(top.path()), before);
}

// A "-wal" that Manifest.db no longer lists was left from before a checkpoint. Only a backup
// without Manifest.db, beside its files or above their "Snapshot" folder, is searched by file id.
TEST(BackupDatabase, TakesOnlyTheLogThatManifestDbListsWhereThereIsOne) {
  const auto count_notes = [](const std::string& database, const IosBackup& backup) {
    SQLite3Wrapper db;
    EXPECT_EQ(OpenBackupDatabase(db, database, backup.folder(), kNotes), kOk);
    return CountNotes(db);
  };
  for (const auto layout : {IosBackup::kFlat, IosBackup::kTwoLevel, IosBackup::kSnapshot}) {
    SCOPED_TRACE(layout);
    const TempFolder top;
    IosBackup backup(top.path(), layout);
    const std::string database = WriteNotes(backup);
    RunSql(backup.manifest_path(), "DELETE FROM Files WHERE relativePath LIKE '%-wal'");
    EXPECT_EQ(count_notes(database, backup), kInMainFile);
    if (layout == IosBackup::kSnapshot) {
      const std::string above = JoinPath(top.path(), ios_manifest_filename);
      std::filesystem::rename(backup.manifest_path(), above);
      EXPECT_EQ(count_notes(database, backup), kInMainFile);
      std::filesystem::rename(above, backup.manifest_path());
    }
    std::filesystem::remove(backup.manifest_path());
    EXPECT_EQ(count_notes(database, backup), kNotesCount);
  }
}

// A backup that lists a log it does not hold has lost the phone's newest rows, and is refused.
TEST(BackupDatabase, RefusesABackupThatListsALogItDoesNotHold) {
  const TempFolder top;
  IosBackup backup(top.path());
  const std::string database = WriteNotes(backup);
  const std::string wal = FindBackupWal(backup.folder(), kNotes);
  std::filesystem::remove(wal);
  const CapturedLog log;
  SQLite3Wrapper db;
  EXPECT_EQ(OpenBackupDatabase(db, database, backup.folder(), kNotes), kErrorNotFound);
  EXPECT_FALSE(db.IsOpen());
  EXPECT_EQ(CheckListedLogs(backup.folder(), std::span(&kNotes, 1)), kErrorNotFound);
  EXPECT_THAT(log.text(),
              HasSubstr(Concat("The backup lists the log {", kNotes.relative_path, "-wal} as {",
                               GetFileName(wal), "} but does not hold it")));

  // A database that the backup lacks is no concern of the check.
  std::filesystem::remove(database);
  EXPECT_EQ(CheckListedLogs(backup.folder(), std::span(&kNotes, 1)), kOk);
}

// SQLite applies whatever log it is given, so one of another app is never taken for the database's.
TEST(BackupDatabase, TakesNoLogOfAnotherDomain) {
  const TempFolder top;
  IosBackup backup(top.path());
  const std::string other =
      backup.AddFile("AppDomain-org.example.other", Concat(kNotes.relative_path, "-wal"), "data");
  const std::string database = WriteNotes(backup);
  const std::string own = FindBackupWal(backup.folder(), kNotes);

  SQLite3Wrapper manifest;
  ASSERT_EQ(manifest.OpenSource(backup.manifest_path()), kOk);
  std::string wal;
  ASSERT_EQ(FindListedWal(manifest, GetFileName(database), backup.folder(), wal), kOk);
  EXPECT_EQ(wal, own);
  EXPECT_NE(wal, other);
}

}  // namespace
}  // namespace quendal::test
