#include <gmock/gmock.h>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "sqlite/DatabaseFile.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

// What a database's file holds besides its rows.
Lines Settings(const std::string& database) {
  Lines settings;
  for (const char* pragma : {"page_size", "page_count", "freelist_count", "auto_vacuum",
                             "user_version", "application_id", "encoding", "integrity_check"}) {
    settings.push_back(Concat(pragma, " = ", Select(database, Concat("PRAGMA ", pragma)).at(0)));
  }
  constexpr size_t kWriteVersion = 18;  // And the read version after it: 2 for WAL, else 1.
  settings.push_back(ReadFile(database).substr(kWriteVersion, 2));
  return settings;
}

TEST(CopyDatabase, GivesWhatACopyOfTheFileGives) {
  const TempFolder folder;
  const std::string source = folder.Folder("source") + "/phone.db";
  RunSql(source, R"(
      PRAGMA page_size = 8192; PRAGMA auto_vacuum = INCREMENTAL; PRAGMA journal_mode = WAL;
      PRAGMA user_version = 7; PRAGMA application_id = 42;
      CREATE TABLE note (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT, body BLOB);
      CREATE INDEX note_text ON note (text);
      CREATE VIEW short_note AS SELECT id FROM note WHERE length(text) < 5;
      CREATE TRIGGER note_gone AFTER DELETE ON note BEGIN SELECT phone_forgets(OLD.id); END;
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
      INSERT INTO note (text, body) SELECT 'Note ' || i, randomblob(i % 300) FROM n;
      DROP TRIGGER note_gone; DELETE FROM note WHERE id % 3 = 0;
      CREATE TRIGGER note_gone AFTER DELETE ON note BEGIN SELECT phone_forgets(OLD.id); END)");
  const auto before = Snapshot(folder / "source");
  ASSERT_TRUE(CopyWholeFile(source, folder / "whole.db"));

  SQLite3Wrapper db;
  ASSERT_EQ(db.OpenSource(source), kOk);
  ASSERT_EQ(CopyDatabase(db, folder / "copy.db"), kOk);
  db.CloseDB();
  EXPECT_EQ(Snapshot(folder / "source"), before);
  EXPECT_THAT(Select(folder / "copy.db", "PRAGMA freelist_count"), testing::Not(ElementsAre("0")));
  EXPECT_EQ(Settings(folder / "copy.db"), Settings(folder / "whole.db"));
  EXPECT_EQ(Contents(folder / "copy.db"), Contents(folder / "whole.db"));
  EXPECT_FALSE(CheckIsFileExist(folder / "copy.db-journal"));
}

TEST(CopyDatabase, FailsWhereTheCopyCannotBeWritten) {
  const TempFolder folder;
  RunSql(folder / "source.db", "CREATE TABLE t (a); INSERT INTO t VALUES (1)");
  SQLite3Wrapper db;
  ASSERT_EQ(db.OpenSource(folder / "source.db"), kOk);
  EXPECT_EQ(CopyDatabase(db, folder / "missing/copy.db"), kErrorOpenDatabase);
  Mkdir(folder / "folder.db");
  EXPECT_EQ(CopyDatabase(db, folder / "folder.db"), kErrorOpenDatabase);
}

}  // namespace
}  // namespace quendal::test
