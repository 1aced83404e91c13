// The fronts for callers that hold bare statements.

#include <gmock/gmock.h>

#include "sqlite/Binders.h"
#include "sqlite/SqliteUtil.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

using testing::HasSubstr;

class Fronts : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(db_.OpenTarget(temp_ / "data.db"), kOk); }

  test::TempFolder temp_;
  SQLite3Wrapper db_;
};

TEST_F(Fronts, EachBinderHasItsOwnRuleForNull) {
  SQLite3Stmt query = db_.GetDBStmt(
      "SELECT printf('%s %s %s %s %s %s %s %s', quote(?), quote(?), "
      "quote(?), quote(?), quote(?), quote(?), quote(?), quote(?))");
  EXPECT_EQ(BindSqliteColumnDouble(query, 1, 5e-16, /*null_if_zero=*/true), SQLITE_OK);
  EXPECT_TRUE(SqliteBindDouble(5e-16, 2, query.stmt, /*null_if_zero=*/true));
  EXPECT_EQ(BindSqliteColumnInt(query.stmt, 3, 0, /*null_if_zero=*/false), SQLITE_OK);
  EXPECT_TRUE(SqliteBindBlob("", 4, query.stmt, /*null_if_empty=*/false));
  EXPECT_TRUE(SqliteBindBlob("AKs=", 5, query.stmt, /*null_if_empty=*/true));
  EXPECT_TRUE(MultiBindText(6, 8, {"", "b", "past the end"}, query.stmt));

  ASSERT_EQ(sqlite3_step(query.stmt), SQLITE_ROW);
  EXPECT_EQ(GetSqliteColumnText(query.stmt, 0), "NULL 5.0e-16 0 X'' X'00AB' NULL 'b' NULL");
}

TEST_F(Fronts, OnlyQueryAllKeepsNullCells) {
  const SQLite3Stmt query = db_.GetDBStmt("SELECT 1 a, NULL b, 'x' c");
  ASSERT_EQ(sqlite3_step(query.stmt), SQLITE_ROW);
  EXPECT_FALSE(query.Query().Has("b"));
  EXPECT_TRUE(query.QueryAll().Has("b"));
  EXPECT_EQ(query.Query()["c"].Text(), "x");
}

TEST_F(Fronts, ABlobIsLoggedByItsSizeAlone) {
  const test::CapturedLog log;
  TableColumnInfo row;
  row.InsertNameProp("key", ToBytes("secret"), /*overwrite=*/true);
  EXPECT_EQ(row.ToString(), "{\n   \"key\" : \"6 bytes\"\n}");

  EXPECT_EQ(db_.GetDBStmt("SELECT 1").Insert(row, /*empty_text_as_null=*/true), SQLITE_RANGE);
  EXPECT_THAT(log.text(), HasSubstr("bind blob failed!!! pos:{1}, val:{6 bytes}"));
}

TEST_F(Fronts, OneValueQueriesTellNoRowFromAFailure) {
  ASSERT_EQ(SQLiteDBInit(db_, {"CREATE TABLE t (a)", "CREATE VIEW v AS SELECT 1"}), SQLITE_OK);
  unsigned long long value = 7;
  EXPECT_EQ(GetIntFieldValue(db_.db, "SELECT a FROM missing", value), kErrorPrepare);
  EXPECT_EQ(GetIntFieldValue(db_, "SELECT abs(-9223372036854775808)", value), kErrorQuery);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(GetIntFieldValue(db_, "SELECT a FROM t", value), kOk);
  EXPECT_EQ(value, 0);

  EXPECT_FALSE(CheckIsTableExist(db_, "v"));
  EXPECT_FALSE(CheckIsTableExist(db_, "' or ''='"));
  EXPECT_TRUE(CheckIsFieldExist(db_.db, "t", "a"));
}

}  // namespace
}  // namespace quendal
