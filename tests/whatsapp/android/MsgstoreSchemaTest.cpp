#include <gtest/gtest.h>

#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/Files.h"
#include "whatsapp/android/MsgstoreSchema.h"

namespace quendal {
namespace {

TEST(MsgstoreSchemaTest, SettingsTakeEffectAndOnlyBusinessHasItsLabelTables) {
  for (const bool is_business : {false, true}) {
    const test::TempFolder folder;
    SQLite3Wrapper db;
    ASSERT_EQ(db.OpenTarget(folder / "msgstore.db"), kOk);
    ASSERT_EQ(db.ExecuteAll(MsgstoreSchema(is_business)), kOk);

    int64_t auto_vacuum = 0;
    ASSERT_EQ(db.QueryInt("PRAGMA auto_vacuum", {}, auto_vacuum), kOk);
    EXPECT_EQ(auto_vacuum, 1);
    EXPECT_EQ(db.GetRowCountOfTable("sqlite_master",
                                    "sql LIKE 'CREATE TABLE%' AND name != 'sqlite_sequence'"),
              is_business ? 30 : 29);
    EXPECT_EQ(db.CheckTableExistFromDb("labeled_jid"), is_business);
    EXPECT_EQ(db.CheckColumnExistFromDb("labels", "sort_id"), is_business);
  }
}

}  // namespace
}  // namespace quendal
