#include <gtest/gtest.h>

#include "common/ReturnCodes.h"
#include "tests/support/Files.h"
#include "whatsapp/android/AppDataFolder.h"

namespace quendal::test {
namespace {

TEST(AppDataFolder, HoldsTheGivenDatabaseAndNothingOfAnEarlierJob) {
  const TempFolder source;
  const TempFolder temp;
  const std::string copy = temp / "apps/com.whatsapp/db/msgstore.db";
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) PutFile(copy + suffix, "stale");

  PutFile(source / "chats.db", "main");
  ASSERT_EQ(BuildWhatsAppBackupFolderStructure(temp.path(), source / "chats.db"), kOk);
  EXPECT_EQ(ReadFile(copy), "main");
  EXPECT_EQ(Snapshot(temp / "apps/com.whatsapp/db").size(), 1u);

  PutFile(source / "chats.db-wal", "recent rows");
  ASSERT_EQ(BuildWhatsAppBackupFolderStructure(temp.path(), source / "chats.db"), kOk);
  EXPECT_EQ(ReadFile(copy + "-wal"), "recent rows");

  const auto before = Snapshot(temp.path());
  EXPECT_EQ(BuildWhatsAppBackupFolderStructure(temp.path(), copy), kOk);
  EXPECT_EQ(Snapshot(temp.path()), before);
}

TEST(AppDataFolder, ReportsAMissingSourceAndATreeThatCannotBeMade) {
  const TempFolder folder;
  PutFile(folder / "file", "");
  EXPECT_EQ(BuildWhatsAppBackupFolderStructure(folder.path(), folder / "missing"), kErrorNotFound);
  EXPECT_EQ(BuildWhatsAppBackupFolderStructure(folder / "file", folder / "file"),
            kErrorCreateFolder);
}

}  // namespace
}  // namespace quendal::test
