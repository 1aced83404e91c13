#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "sqlite/RowIndex.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();

std::vector<int64_t> Hashes(int count) {
  std::mt19937_64 random(count);
  std::vector<int64_t> keys;
  keys.reserve(count + count / 7 + 1);
  for (int i = 0; i < count; ++i) keys.push_back(static_cast<int64_t>(random()));
  for (int i = 0; i < count; i += 7) keys.push_back(keys[i]);  // Some keys name several rows.
  return keys;
}

std::vector<int64_t> RowIds(int count, int64_t far_one) {
  std::vector<int64_t> keys;
  for (int64_t id = 1; id <= count; ++id) keys.insert(keys.end(), {id, id});
  keys.push_back(far_one);
  return keys;
}

// Every tenth id, as a table of some of the messages' rows holds them.
std::vector<int64_t> SparseRowIds(int64_t count) {
  std::vector<int64_t> keys;
  for (int64_t id = 10; id <= 10 * count; id += 10) keys.push_back(id);
  return keys;
}

// The rows that hold `key`, found by looking at every one.
std::vector<int64_t> RowsHolding(const std::vector<int64_t>& keys, int64_t key) {
  std::vector<int64_t> rows;
  for (size_t place = 0; place < keys.size(); ++place) {
    if (keys[place] == key) rows.push_back(static_cast<int64_t>(place) + 1);
  }
  return rows;
}

// Each key finds the rows that hold it, in the order of their ids, and a key next to one, or
// beyond the least or the greatest, finds none: however evenly or unevenly the keys lie.
TEST(RowIndexTest, FindsTheRowsOfEachKeyAndNoneOfAnother) {
  const std::vector<std::vector<int64_t>> spreads = {
      {},
      {5},
      {kLeast, -1, 0, 1, kMost},
      {kLeast + 1, kMost - 1},
      Hashes(3000),
      RowIds(2000, /*far_one=*/2000),
      RowIds(2000, /*far_one=*/kMost - 1),
      RowIds(2000, /*far_one=*/kLeast + 1),
      SparseRowIds(2000),
  };
  for (const std::vector<int64_t>& keys : spreads) {
    TempFolder folder;
    const std::string path = folder / "test.db";
    std::string insert = "CREATE TABLE t (id INTEGER PRIMARY KEY, key INTEGER);";
    for (const int64_t key : keys)
      insert += "INSERT INTO t (key) VALUES (" + std::to_string(key) + ");";
    RunSql(path, "BEGIN;" + insert + "COMMIT;");
    SQLite3Wrapper db;
    ASSERT_EQ(db.OpenTarget(path), 0);
    PreparedQuery query(db, "SELECT id, key FROM t");
    RowIndex index;
    ASSERT_EQ(index.BuildOnce(query, [](const ResultRow& row) { return row.at(1).AsInt(); }), 0);

    std::vector<int64_t> probes = {kLeast, kLeast + 1, -1, 0, 1, kMost - 1, kMost};
    for (const int64_t key : keys) {
      probes.push_back(key);
      if (key != kLeast) probes.push_back(key - 1);
      if (key != kMost) probes.push_back(key + 1);
    }
    for (const int64_t probe : probes) {
      std::vector<int64_t> found;
      for (const RowIndex::Entry& entry : index.Find(probe)) found.push_back(entry.row_id);
      EXPECT_EQ(found, RowsHolding(keys, probe)) << "key " << probe << " of " << keys.size();
    }
  }
}

}  // namespace
}  // namespace quendal::test
