#include <gmock/gmock.h>

#include "sqlite/PositionalWriter.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class Inserting : public testing::Test {
 protected:
  void SetUp() override {
    test::RunSql(file_, "CREATE TABLE t (id INTEGER PRIMARY KEY, a DEFAULT 'default', b UNIQUE)");
    ASSERT_EQ(db_.OpenTarget(file_), kOk);
  }

  test::Lines Rows() const { return test::Select(file_, "SELECT a, b FROM t ORDER BY id"); }

  test::TempFolder temp_;
  const std::string file_ = temp_ / "data.db";
  SQLite3Wrapper db_;
};

TEST_F(Inserting, NoCellCarriesOverFromTheRowBefore) {
  const auto fill = [](int i, Row& row) {
    if (i == 1) row.Set("a", std::string("text"));
    if (i == 3) row.Set("a", "");
    if (i == 4) row.Set("a", Bytes{});
    if (i == 5) row.Set("a", Bytes{0, 0xab});
    if (i != 6) row.Set("b", i);
  };
  ASSERT_EQ(db_.InsertAll("t", std::vector{1, 2, 3, 4, 5, 6}, fill), kOk);
  EXPECT_THAT(Rows(), ElementsAre("text|1", "default|2", "NULL|3", "NULL|4", "x'00ab'|5"));
}

// A number or NULL stays bound from one row to the next where it is the same, to the type. Each
// value goes in twice, through both writers.
TEST_F(Inserting, EachRowHoldsItsOwnValueWhereTheRowBeforeHeldAlike) {
  const Bytes bytes = {7};
  const std::vector<Value> values = {7, 7, 7.0, 7.0, "7", 7, {}, {}, 7, "", 7, bytes, 7};
  TableWriter writer(db_, "t");
  PositionalWriter by_position(db_, "t");
  for (int b = 0; b < std::ssize(values); ++b) {
    const auto fill = [&](Row& row) {
      row.Set("a", values[b]);
      row.Set("b", 2 * b);
    };
    ASSERT_EQ(writer.Insert(fill), kOk);
    const PositionalWriter::Cell row[] = {{"a", values[b]}, {"b", 2 * b + 1}};
    ASSERT_EQ(by_position.Insert(row), kOk);
  }
  test::Lines expected;
  for (const char* stored :
       {"integer 7", "integer 7", "real 7.0", "real 7.0", "text '7'", "integer 7", "null NULL",
        "null NULL", "integer 7", "null NULL", "integer 7", "blob X'07'", "integer 7"}) {
    expected.insert(expected.end(), 2, stored);
  }
  EXPECT_EQ(test::Select(file_, "SELECT typeof(a) || ' ' || quote(a) FROM t ORDER BY id"),
            expected);
}

TEST_F(Inserting, TheRowAfterARefusedOneIsStored) {
  const test::CapturedLog log;
  TableWriter writer(db_, "t");
  const auto insert = [&](int b) { return writer.Insert([b](Row& row) { row.Set("b", b); }); };
  EXPECT_EQ(insert(1), kOk);
  EXPECT_EQ(insert(1), kErrorWrite);
  EXPECT_EQ(insert(2), kOk);
  PositionalWriter by_position(db_, "t");
  const auto insert_by_position = [&](int b) {
    const PositionalWriter::Cell row[] = {{"b", b}};
    return by_position.Insert(row);
  };
  EXPECT_EQ(insert_by_position(2), kErrorWrite);
  EXPECT_EQ(insert_by_position(3), kOk);
  EXPECT_THAT(Rows(), ElementsAre("default|1", "default|2", "default|3"));
  EXPECT_THAT(log.text(), HasSubstr("{UNIQUE constraint failed: t.b} !!! Insert failed!"));
  EXPECT_THAT(log.text(), HasSubstr("sql:{INSERT INTO t (b) VALUES (?)}"));
}

TEST_F(Inserting, AnIgnoredRowHasNoId) {
  TableWriter writer(db_, "t", {.on_conflict = OnConflict::kIgnore, .empty_text_as_null = false});
  for (const int64_t expected_id : {1, 0}) {
    ASSERT_EQ(writer.Insert([](Row& row) { row.Set("b", ""); }), kOk);
    EXPECT_EQ(writer.row_id(), expected_id);
  }
  EXPECT_THAT(Rows(), ElementsAre("default|"));
}

TEST_F(Inserting, AFullDiskFailsEvenARowThatMayBeIgnored) {
  ASSERT_EQ(db_.Execute("PRAGMA max_page_count = 4"), kOk);
  const auto fill = [](size_t size, Row& row) { row.Set("a", Bytes(size)); };
  EXPECT_EQ(db_.InsertAll("t", std::vector<size_t>{1, 100'000}, fill, {OnConflict::kIgnore}),
            kErrorWrite);
  EXPECT_THAT(Rows(), ElementsAre());
}

TEST_F(Inserting, ColumnsStandInByteOrderAndOddNamesAreQuoted) {
  SqliteRowInfo row;
  for (const char* name : {"b", "a", "Z_PK", "order", "x\") --"}) row.InsertNameProp(name, 1, true);
  EXPECT_EQ(db_.GetInsertStmt("t", row, /*or_ignore=*/true).sql,
            R"(INSERT OR IGNORE INTO t (Z_PK,a,b,"order","x"") --") VALUES (?,?,?,?,?))");
}

}  // namespace
}  // namespace quendal
