#include <gmock/gmock.h>

#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "whatsapp/merge/android/HeldMessages.h"

namespace quendal::test {
namespace {

using WhatsappStandardAndroid::NotedInt;

// A twin's row is written without SQLite comparing its columns only where a held value surely
// differs: the notes may say so only where SQLite's own `IS NOT` does, for every value a number
// column of a converted store may hold and every value a twin's row writes there.
TEST(NotedIntTest, TellsADifferenceOnlyWhereSqliteDoes) {
  const TempFolder temp;
  const std::string file = temp / "held.db";
  RunSql(file,
         "CREATE TABLE t (held INTEGER); INSERT INTO t VALUES (5), (0), (NULL), (2.5), ('abc'), "
         "(x'05'), (-9223372036854775808)");
  SQLite3Wrapper db;
  ASSERT_EQ(db.OpenSource(file), kOk);
  PreparedQuery held(db, "SELECT rowid, held FROM t");
  PreparedQuery is_not(db, "SELECT held IS NOT ? FROM t WHERE rowid = ?");
  int claims = 0;
  ASSERT_EQ(
      held.ForEachRow(
          {},
          [&](const ResultRow& row) {
            const int64_t row_id = row.at(0).Int();
            const Value stored = row.at(1);
            const NotedInt noted(stored.Int(), NotedInt::KindOf(stored));
            for (const Value written : {Value(5), Value(0), Value(6), Value(), Value(INT64_MIN)}) {
              int64_t differs = 0;
              ASSERT_EQ(is_not.QueryInt({written, row_id}, differs), kOk);
              const bool is_sure = noted.IsSurelyNot(written);
              EXPECT_TRUE(!is_sure || differs == 1) << row_id << " against " << written.AsText();
              // Of an integer or NULL the notes know all.
              if (stored.IsInt() || stored.IsNull()) {
                EXPECT_EQ(is_sure, differs == 1) << row_id;
              }
              claims += is_sure;
            }
          }),
      kOk);
  EXPECT_GT(claims, 0);
}

}  // namespace
}  // namespace quendal::test
