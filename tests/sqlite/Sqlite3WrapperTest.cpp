#include <gmock/gmock.h>

#include <filesystem>

#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

using test::RunSql;
using test::Select;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr char kWalTable[] = "PRAGMA journal_mode = WAL; CREATE TABLE t (a);";

class Connection : public testing::Test {
 protected:
  test::TempFolder temp_;
  const std::string folder_ = temp_.Folder("it's 100%41 \"odd\" ?#é");
  const std::string file_ = folder_ + "/data.db";
  SQLite3Wrapper db_;
};

TEST_F(Connection, AMissingSourceIsNotCreated) {
  const test::CapturedLog log;
  EXPECT_EQ(db_.OpenSource(file_), kErrorOpenDatabase);
  EXPECT_EQ(db_.OpenTarget(file_, SQLite3Wrapper::kFail), kErrorOpenDatabase);
  EXPECT_THAT(test::Snapshot(folder_), IsEmpty());
  EXPECT_THAT(log.text(), HasSubstr("Src Database {" + file_ + "} open failed"));
}

TEST_F(Connection, ReadingLeavesNothingBesideASourceInWalMode) {
  RunSql(file_, std::string(kWalTable) + "INSERT INTO t VALUES (1)");
  const auto before = test::Snapshot(folder_);
  ASSERT_EQ(db_.OpenSource(file_), kOk);
  EXPECT_TRUE(db_.CheckTableExistFromDb("t"));
  EXPECT_EQ(db_.Execute("DELETE FROM t"), kErrorExecute);
  EXPECT_EQ(test::Snapshot(folder_), before);
}

TEST_F(Connection, RowsStillInASourcesWalAreReadAndStayThere) {
  ASSERT_EQ(db_.OpenTarget(temp_ / "live.db"), kOk);
  ASSERT_EQ(db_.Execute(std::string(kWalTable) + "INSERT INTO t VALUES ('late')"), kOk);
  std::filesystem::copy_file(temp_ / "live.db", file_);
  std::filesystem::copy_file(temp_ / "live.db-wal", file_ + "-wal");

  const auto before = test::Snapshot(folder_);
  EXPECT_THAT(Select(file_, "SELECT a FROM t"), ElementsAre("late"));
  EXPECT_EQ(test::Snapshot(folder_), before);
}

TEST_F(Connection, AfterACheckpointTheMainFileHoldsEverything) {
  ASSERT_EQ(db_.OpenTarget(file_), kOk);
  ASSERT_EQ(db_.Execute(std::string(kWalTable) + "BEGIN; INSERT INTO t VALUES (1)"), kOk);
  EXPECT_EQ(db_.Checkpoint(), kErrorExecute);
  ASSERT_EQ(db_.Execute("COMMIT"), kOk);
  ASSERT_EQ(db_.Checkpoint(), kOk);

  std::filesystem::copy_file(file_, temp_ / "taken.db");
  EXPECT_THAT(Select(temp_ / "taken.db", "SELECT a FROM t"), ElementsAre("1"));
}

TEST_F(Connection, AFailedTransactionTakesBackTheOnesThatJoinedIt) {
  RunSql(file_, kWalTable);
  ASSERT_EQ(db_.OpenTarget(file_), kOk);
  const int code = db_.InTransaction([&] {
    RETURN_IF_ERROR(
        db_.InTransaction([&] { return db_.Execute("INSERT INTO t VALUES (?)", {1}); }));
    return db_.Execute("INSERT INTO missing VALUES (?)", {2});
  });
  EXPECT_EQ(code, kErrorPrepare);
  EXPECT_FALSE(db_.IsInTransaction());
  EXPECT_EQ(db_.GetRowCountOfTable("t", ""), 0);
}

TEST_F(Connection, StatementsOutliveItAndFullTextTablesSurviveItsClose) {
  RunSql(file_, "CREATE VIRTUAL TABLE words USING fts4(text); INSERT INTO words VALUES ('a b')");
  ASSERT_EQ(db_.OpenSource(file_), kOk);
  SQLite3Stmt moved;
  moved = db_.GetDBStmt("SELECT text FROM words WHERE text MATCH 'b'");
  ASSERT_EQ(sqlite3_step(moved.stmt), SQLITE_ROW);

  EXPECT_EQ(db_.CloseDB(), SQLITE_OK);
  EXPECT_EQ(moved.stmt, nullptr);
  EXPECT_EQ(moved.Finalize(), SQLITE_OK);
}

TEST_F(Connection, CellsReadByStorageClassOrConverted) {
  ASSERT_EQ(db_.OpenTarget(file_), kOk);
  int rows = 0;
  const auto check = [&](const ResultRow& row) {
    ++rows;
    EXPECT_EQ(row["whole"].Real(), 0.0);
    EXPECT_EQ(row["whole"].AsReal(), 7.0);
    EXPECT_EQ(row["digits"].Int(), 0);
    EXPECT_EQ(row["digits"].AsInt(), 12);
    EXPECT_EQ(row["digits"].AsReal(), 12.5);
    EXPECT_EQ(row["huge"].AsInt(), INT64_MAX);
    EXPECT_EQ(row["cut"].Text(), "a");
    EXPECT_EQ(row["twice"].Int(), 2);
    EXPECT_TRUE(row["absent"].IsNull());
    EXPECT_EQ(row["stored"].Text(), "hi");  // A text stored as a blob, up to its NUL.
    EXPECT_EQ(row["stored"].Int(), 0);
  };
  EXPECT_EQ(db_.ForEachRow("SELECT 7 whole, '12.5x' digits, 1e300 huge, ? cut, 1 twice, 2 twice, "
                           "x'68690061' stored",
                           {std::string_view("a\0b", 3)}, check),
            kOk);
  EXPECT_EQ(rows, 1);
}

TEST_F(Connection, AQueryThatFailsHalfwayIsNotTheEndOfTheRows) {
  RunSql(file_, "CREATE TABLE t (a); INSERT INTO t VALUES (1), (-9223372036854775808)");
  ASSERT_EQ(db_.OpenSource(file_), kOk);
  EXPECT_EQ(db_.ForEachRow("SELECT abs(a) FROM t", [](const ResultRow&) {}), kErrorQuery);
  EXPECT_EQ(db_.ForEachRow("SELECT a FROM t", [](const ResultRow&) { return kErrorStopped; }),
            kErrorStopped);
}

// A change binds the caller's texts without copying them, so none of them may stay for a later run.
TEST_F(Connection, AChangeWritesTheCallersTextAndLeavesNoneOfItToTheNextRun) {
  RunSql(file_, "CREATE TABLE t (a, b)");
  ASSERT_EQ(db_.OpenTarget(file_, SQLite3Wrapper::kFail), kOk);
  PreparedQuery insert(db_, "INSERT INTO t VALUES (?, ?)");
  std::string text(40, 'a');
  ASSERT_EQ(insert.Execute({1, text}), kOk);
  text.assign(80, 'b');
  ASSERT_EQ(insert.Execute({2}), kOk);
  EXPECT_THAT(Select(file_, "SELECT a, b FROM t"),
              ElementsAre("1|" + std::string(40, 'a'), "2|NULL"));
}

TEST_F(Connection, AnOptionalTableMayBeMissingButNotUnreadable) {
  RunSql(file_, kWalTable);
  test::PutFile(temp_ / "noise.db", std::string(4096, 'x'));
  for (const auto& [path, code] : {std::pair(file_, kOk), {temp_ / "noise.db", kErrorPrepare}}) {
    ASSERT_EQ(db_.OpenSource(path), kOk);
    PreparedQuery query(db_, "SELECT a FROM missing WHERE a = ?", PreparedQuery::kOptional);
    EXPECT_EQ(query.ForEachRow({1}, [](const ResultRow&) { ADD_FAILURE(); }), code);
    EXPECT_FALSE(query.IsAvailable());
  }
}

TEST_F(Connection, AnOptionalReadToleratesAMissingColumnOnlyWhenAskedTo) {
  RunSql(file_, "CREATE TABLE t (a); INSERT INTO t VALUES (1)");
  ASSERT_EQ(db_.OpenSource(file_), kOk);
  struct Case {
    const char* sql;
    PreparedQuery::Tables tables;
    int code;
  };
  for (const auto& [sql, tables, code] : {
           Case{"SELECT b FROM t", PreparedQuery::kOptional, kErrorPrepare},
           Case{"SELECT b FROM t", PreparedQuery::kOptionalColumns, kOk},
           Case{"SELECT b FROM missing", PreparedQuery::kOptionalColumns, kOk},
           Case{"SELECT a FROM t WHERE", PreparedQuery::kOptional, kErrorPrepare},
           Case{"SELECT a FROM t WHERE", PreparedQuery::kOptionalColumns, kErrorPrepare},
       }) {
    const test::CapturedLog log;
    PreparedQuery query(db_, sql, tables);
    EXPECT_EQ(query.ForEachRow({}, [](const ResultRow&) { ADD_FAILURE(); }), code) << sql;
    EXPECT_EQ(log.text().find("Prepare failed") != std::string::npos, code != kOk) << sql;
  }
}

}  // namespace
}  // namespace quendal
