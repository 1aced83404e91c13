#include <gmock/gmock.h>

#include "backup/BackupItems.h"
#include "backup/BackupLayout.h"
#include "backup/Manifest.h"
#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/RestoreCommon.h"
#include "samples/IosBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

using samples::IosBackup;
using testing::ElementsAre;

TEST(BackupLayout, FileIdsFollowFromDomainAndPath) {
  EXPECT_EQ(BackupFileId(kHomeDomain, "Library/SMS/sms.db"), ios_sms_filename);
  EXPECT_EQ(BackupFileId(kWhatsAppBusinessDomain, "ChatStorage.sqlite"),
            ios_whatsapp_business_filename);
  EXPECT_EQ(BackupFileId(kWhatsAppDomain, Concat("Library/Preferences/", kWhatsAppGroup, ".plist")),
            ios_whatsApp_shared_plist);
}

TEST(BackupLayout, FindsADatabaseInEveryLayout) {
  for (const auto layout : {IosBackup::kFlat, IosBackup::kTwoLevel, IosBackup::kSnapshot}) {
    const TempFolder top;
    IosBackup backup(top.path(), layout);
    EXPECT_FALSE(LocateBackup(top.path(), ios_whatsapp_filename));
    const std::string database = backup.AddFile(kWhatsAppDomain, "ChatStorage.sqlite");

    const BackupLocation found = LocateBackup(top.path(), ios_whatsapp_filename).value();
    EXPECT_EQ(found.database, database);
    EXPECT_EQ(found.folder, backup.folder());
    EXPECT_EQ(found.type, backup.type());
    EXPECT_EQ(found.manifest, backup.manifest_path());

    std::string in, out;
    IosBackupFolderType in_type, out_type;
    GetRealBackupFolderAndBackupType(top.path(), top / "none", ios_whatsapp_filename, in, out,
                                     in_type, out_type);
    EXPECT_EQ(std::pair(in, in_type), std::pair(backup.folder(), backup.type()));
    EXPECT_EQ(std::pair(out, out_type), std::pair(top / "none/Snapshot", kIosBackupNotFound));
  }
}

TEST(BackupLayout, PrefersTheFlatFileAndTheNearerManifest) {
  const TempFolder top;
  PutFile(top / "Snapshot/ab/abcd", "");
  PutFile(top / "Snapshot/abcd", "");
  EXPECT_EQ(GetBackupFilePath(top / "Snapshot", "abcd"), top / "Snapshot/abcd");
  EXPECT_EQ(GetBackupFilePath(top / "Snapshot", "ab"), "");
  EXPECT_EQ(LocateBackup(top.path(), "abcd").value().manifest, "");
  for (const char* manifest : {"Manifest.db", "Snapshot/Manifest.db"}) {
    PutFile(top / manifest, "");
    EXPECT_EQ(LocateBackup(top.path(), "abcd").value().manifest, top / manifest);
  }
}

class Manifest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(manifest_.OpenTarget(backup_.manifest_path()), kOk); }

  TempFolder folder_;
  IosBackup backup_{folder_.path()};
  SQLite3Wrapper manifest_;
};

TEST_F(Manifest, BothLookupsTakeTheFirstRowAndStayInTheBackup) {
  const std::string photo = backup_.List("first", "Message/it's.jpg");
  backup_.List("second", "Message/it's.jpg");
  RunSql(backup_.manifest_path(), R"(INSERT INTO Files (fileID, relativePath)
      VALUES ('a/../../b', 'Message/slash'), ('..c', 'Message/dots'), ('dd', 'Message/'))");

  const auto check = [&](auto& manifest) {
    for (const std::string name : {"it's.jpg", "unknown", "slash", "dots", ""}) {
      std::string path = "unchanged";
      EXPECT_EQ(GetBackupFilePath(manifest, name, folder_.path(), "Message/", backup_.type(), path),
                kOk);
      EXPECT_EQ(path, name == "it's.jpg" ? photo : "unchanged") << name;
    }
  };
  ManifestIndex index(manifest_);
  check(index);
  check(manifest_);

  std::string relative_path;
  EXPECT_EQ(GetBackupRelativePath(manifest_, GetFileName(photo), relative_path), kOk);
  EXPECT_EQ(relative_path, "Message/it's.jpg");
}

TEST_F(Manifest, AnAbsentOneListsNothingButABrokenOneFails) {
  std::string_view file_id;
  SQLite3Wrapper absent;
  EXPECT_EQ(ManifestIndex(absent).FindFileId("a", file_id), kOk);
  RunSql(backup_.manifest_path(), "DROP TABLE Files");
  EXPECT_EQ(ManifestIndex(manifest_).FindFileId("a", file_id), kErrorPrepare);
}

TEST_F(Manifest, MapsAccountsToTheirDatabasesAndNotToCompanions) {
  const std::string account = "P_u" + std::string(32, '7');
  const std::string store =
      "Library/Application Support/PrivateStore/" + account + "/Messages/Line.sqlite";
  backup_.AddFile("line", store + "-wal");
  const std::string database = backup_.AddFile("line", store);
  const std::string stranger = backup_.AddFile("other", "x/Messages/Line.sqlite");

  std::map<std::string, std::string> paths;
  IosBackupFolderType type = kIosBackupNotFound;
  const auto map_accounts = [&] {
    return GetMultiAccountBackupFilePath(manifest_, "/Messages/Line.sqlite", folder_.path(), type,
                                         GetLineAccountID, paths);
  };
  ASSERT_EQ(map_accounts(), kOk);
  EXPECT_THAT(paths, ElementsAre(testing::Pair("", stranger), testing::Pair(account, database)));
  EXPECT_EQ(type, kIosBackupTwoLevel);

  // The overflow shows only when a row is read.
  ASSERT_EQ(manifest_.Execute(R"(ALTER TABLE Files RENAME TO Listed; CREATE VIEW Files AS
      SELECT abs(-9223372036854775807 - flags) AS fileID, relativePath FROM Listed)"),
            kOk);
  EXPECT_EQ(map_accounts(), kErrorQuery);
}

TEST_F(Manifest, ListsEachFileOnceAfterItsFolders) {
  const std::string one = backup_.AddFile("d", "x/y/1");
  const std::string two = backup_.AddFile("d", "x/2");
  const std::vector<std::string> paths = PushMediaFileToOutPutFolder(
      {one, backup_.List("d", "missing"), folder_.path() + "/", two, one,
       backup_.AddFile("", "no domain"), backup_.manifest_path(), backup_.AddFile("e", "z/")});

  std::vector<ManifestInfo> items;
  ASSERT_EQ(GetMediaManifestInfo(manifest_, paths, items), kOk);
  const std::vector<ManifestInfo> expected = {{"", "", "d"},
                                              {"", "x", "d"},
                                              {"", "x/y", "d"},
                                              {one, "x/y/1", "d", ManifestInfo::kFile},
                                              {two, "x/2", "d", ManifestInfo::kFile},
                                              {"", "", "e"},
                                              {"", "z", "e"}};
  EXPECT_EQ(items, expected);
}

TEST(BackupItems, TheDocumentLeavesOutWhatEveryBackupHas) {
  std::vector<ManifestInfo> items = {{"", "", kHomeDomain}, {"", "Library", kHomeDomain}};
  EXPECT_EQ(ManifestInfoToJsonText(items), "null");
  items.push_back({"/b/3d", "Library/SMS/sms.db", kHomeDomain, ManifestInfo::kFile});
  constexpr char kExpected[] =
      "{\n   \"update_item\" : \n"
      R"(   [
      {
         "device_path" : "Library/SMS/sms.db",
         "domain" : "HomeDomain",
         "local_path" : "/b/3d",
         "type" : 1
      }
   ]
})";
  EXPECT_EQ(ManifestInfoToJsonText(items), kExpected);
  EXPECT_EQ(JsonUtil::JsonToString(ConvertManifestInfoToJson(items)), kExpected);
}

TEST(BackupItems, AGeneratedWalIsEmpty) {
  const TempFolder folder;
  PutFile(folder / "db-wal", "stale");
  EXPECT_EQ(GenerateSqliteWALFile(folder / "db"), kOk);
  EXPECT_EQ(ReadFile(folder / "db-wal"), "");
  EXPECT_EQ(GenerateSqliteWALFile(folder / "missing/db"), kErrorCreateWal);
}

}  // namespace
}  // namespace quendal::test
