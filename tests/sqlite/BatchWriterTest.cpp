#include <gtest/gtest.h>

#include "sqlite/BatchWriter.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

class BatchWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    RunSql(path_, "CREATE TABLE t (id INTEGER PRIMARY KEY, text DEFAULT 'unset', bytes)");
    ASSERT_EQ(db_.OpenTarget(path_), 0);
  }

  TempFolder folder_;
  const std::string path_ = folder_ / "test.db";
  SQLite3Wrapper db_;
};

TEST_F(BatchWriterTest, WritesEveryRowWhateverItsColumns) {
  BatchWriter writer(db_, "t");
  Lines expected;
  for (int id = 0; id < 150; ++id) {
    const bool is_bare = id == 70 || id == 71;
    const std::string text(id, 'a');
    ASSERT_EQ(writer.Add([](Row&) {}), 0);
    const auto fill = [&](Row& row) {
      row.Set("id", id);
      row.Set("bytes", Bytes{0xAB});
      if (!is_bare) row.Set("text", text);
    };
    ASSERT_EQ(writer.Add(fill), 0);
    expected.push_back(std::to_string(id) + "|" +
                       (is_bare   ? "unset"
                        : id == 0 ? "NULL"
                                  : text) +
                       "|x'ab'");
  }
  EXPECT_EQ(writer.Flush(), 0);
  EXPECT_EQ(Select(path_, "SELECT * FROM t"), expected);
}

TEST_F(BatchWriterTest, AFailureComesWithTheFlush) {
  const auto write_twice = [&](const char* table) {
    BatchWriter writer(db_, table);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(writer.Add([](Row& row) { row.Set("id", 1); }), 0);
    return writer.Flush();
  };
  EXPECT_EQ(write_twice("t"), kErrorWrite);
  EXPECT_EQ(write_twice("missing"), kErrorPrepare);
}

}  // namespace
}  // namespace quendal::test
