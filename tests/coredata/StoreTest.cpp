#include <gtest/gtest.h>

#include "coredata/Store.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

constexpr Entity kEntities[] = {{1, "Note", "ZNOTE"}, {2, "Author", "ZAUTHOR"}};
constexpr std::string_view kSchema[] = {kCreatePrimaryKeyTable, kCreateMetadataTable};

class StoreTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CreateStore(db_, folder_ / "store", kSchema), kOk); }

  test::TempFolder folder_;
  SQLite3Wrapper db_;
};

TEST_F(StoreTest, CountersRiseAndNeverFall) {
  PrimaryKeys keys = InitialPrimaryKeys(kEntities);
  EXPECT_TRUE(RaisePrimaryKey(keys, "Note", 7));
  EXPECT_TRUE(RaisePrimaryKey(keys, "Note", 3));
  EXPECT_FALSE(RaisePrimaryKey(keys, "Unknown", 1));
  ASSERT_EQ(WritePrimaryKeys(db_, keys), kOk);

  keys["Note"].z_max = 2;
  keys["Author"].z_max = 5;
  ASSERT_EQ(UpdatePrimaryKeys(db_, keys), kOk);

  PrimaryKeys stored;
  ASSERT_EQ(ReadPrimaryKeys(db_, stored), kOk);
  EXPECT_EQ(stored, (PrimaryKeys{{"Note", {1, 0, 7}}, {"Author", {2, 0, 5}}}));
}

TEST_F(StoreTest, RefusesASecondCreationAndASecondMetadataRow) {
  ASSERT_EQ(WriteStoreMetadata(db_, "UUID", {}), kOk);
  EXPECT_EQ(WriteStoreMetadata(db_, "UUID", {}), kErrorWrite);
  EXPECT_EQ(CreateStore(db_, folder_ / "store", kSchema), kErrorExecute);
}

}  // namespace
}  // namespace quendal
