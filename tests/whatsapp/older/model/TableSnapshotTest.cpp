#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "job/ProgressControl.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "whatsapp/older/model/DbQuery.h"

namespace quendal::test {
namespace {

using enum SqliteValueType;
using testing::ElementsAre;
using testing::HasSubstr;

class TableSnapshotTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(OpenDatabase(path_, db_), kOk); }

  static DbOneTableData Notes(std::initializer_list<Value> ids) {
    DbOneTableData table;
    table.create_sql = "CREATE TABLE notes ( id INTEGER PRIMARY KEY, body VARCHAR, extra blob )";
    table.ParseColumnTypeList();
    table.UpdateTableName();
    table.InitData(std::ssize(ids));
    for (auto row = table.rows.begin(); const Value id : ids) {
      row->Set("id", id);
      row++->Set("body", "");
    }
    return table;
  }

  Lines Rows() const { return Select(path_, "SELECT * FROM notes"); }

  TempFolder folder_;
  const std::string path_ = folder_ / "db";
  SQLite3Wrapper db_;
};

TEST_F(TableSnapshotTest, ReadsCellsByStorageClassWithTheirDeclaredTypes) {
  ASSERT_EQ(db_.Execute("CREATE TABLE t (a BOOLEAN, b TIMESTAMP, c varchar, d BLOB, e INT);"
                        "INSERT INTO t VALUES (7, 1.5, 'x', x'0001', NULL), ('y', 2, NULL, 3, 4)"),
            kOk);
  DbOneTableData table;
  ASSERT_EQ(QueryDatabase(db_, "SELECT *, 9 AS a FROM t", table), kOk);
  ASSERT_EQ(table.rows.size(), 2u);

  std::vector<SqliteValueType> declared;
  for (const DbDataInfo& cell : table.rows[0].cells()) declared.push_back(cell.decl_type);
  EXPECT_THAT(declared, ElementsAre(kInteger, kReal, kNull, kBlob, kNull, kNull));
  EXPECT_EQ(table.rows[0]["a"].int_value, 7);
  EXPECT_EQ(table.rows[0]["b"].real_value, 1.5);
  EXPECT_EQ(table.rows[0]["d"].blob, (Bytes{0, 1}));

  // Nothing of the first row shows through in the second.
  const DbOneLineData& second = table.rows[1];
  EXPECT_EQ(second["a"].int_value, 0);
  EXPECT_EQ(second["c"].text, "");
  EXPECT_EQ(second["d"].blob, Bytes());
  EXPECT_FALSE(second.HasAll({"a", "A"}));

  DbDataInfo largest;
  EXPECT_EQ(DatabaseMax(db_, "t", "b", largest), kOk);
  EXPECT_EQ(largest.int_value, 2);
  EXPECT_EQ(DatabaseMax(db_, "t", "absent", largest), kErrorPrepare);
  EXPECT_THAT(DatabaseTableCreateSql(db_, "t"), HasSubstr("CREATE TABLE t ("));
  EXPECT_EQ(DatabaseTableCreateSql(db_, "tbl_name"), "");
}

TEST_F(TableSnapshotTest, AFailedStepIsNotTheEndOfTheRows) {
  const CapturedLog log;
  DbOneTableData table;
  EXPECT_EQ(QueryDatabase(db_, "SELECT 1 UNION ALL SELECT abs(-9223372036854775808)", table),
            kErrorQuery);
  EXPECT_EQ(QueryDatabase(db_, "SELECT * FROM absent", table), kErrorPrepare);
  EXPECT_THAT(log.text(), HasSubstr("QueryDatabase: no such table: absent(SELECT * FROM absent)"));
}

TEST_F(TableSnapshotTest, ParsesItsCreateText) {
  DbOneTableData table = Notes({});
  EXPECT_EQ(table.table_name, "notes");
  EXPECT_THAT(table.column_names, ElementsAre("id", "body", "extra"));
  EXPECT_THAT(table.column_types, ElementsAre(kInteger, kText, kText));

  table.create_sql = "CREATE TABLE other (a TEXT,\n b TEXT)";
  table.UpdateTableName();
  EXPECT_EQ(table.table_name, "notes");
}

TEST_F(TableSnapshotTest, CreatesAppendsAndReplaces) {
  ASSERT_EQ(Notes({1}).WriteToTable(db_, /*keep_rows=*/true), kOk);
  ASSERT_EQ(Notes({1, 2}).WriteToTable(db_, /*keep_rows=*/true), kOk);  // Row 1 is refused.
  EXPECT_THAT(Rows(), ElementsAre("1||NULL", "2||NULL"));
  ASSERT_EQ(Notes({3}).WriteToTable(db_, /*keep_rows=*/false), kOk);
  EXPECT_THAT(Rows(), ElementsAre("3||NULL"));
}

TEST_F(TableSnapshotTest, AFailedOrStoppedWriteLeavesNoneOfItsRows) {
  ASSERT_EQ(Notes({1}).WriteToTable(db_, true), kOk);
  EXPECT_EQ(Notes({2, "no key"}).WriteToTable(db_, true), kErrorWrite);

  DbOneTableData too_narrow = Notes({2});
  too_narrow.column_names.pop_back();
  EXPECT_EQ(too_narrow.WriteToTable(db_, true), kErrorPrepare);

  JobState() = kJobStopRequested;
  EXPECT_EQ(Notes({2}).WriteToTable(db_, true), kErrorStopped);
  JobState() = kJobIdle;

  ASSERT_EQ(db_.Execute("PRAGMA query_only = ON"), kOk);
  EXPECT_EQ(Notes({2}).WriteToTable(db_, false), kErrorExecute);

  EXPECT_FALSE(db_.IsInTransaction());
  EXPECT_THAT(Rows(), ElementsAre("1||NULL"));
}

}  // namespace
}  // namespace quendal::test
