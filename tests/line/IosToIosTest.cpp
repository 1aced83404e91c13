#include <gmock/gmock.h>

#include <filesystem>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "job/ProgressControl.h"
#include "line/jobs/LineIOS2IOSRecover.h"
#include "samples/line/IosAppBackup.h"
#include "tests/line/NewestGroup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

using samples::IosBackup;
using testing::ElementsAre;

constexpr char kDomain[] = "AppDomainGroup-group.com.linecorp.line";

Json::Value Parsed(const std::string& text) {
  Json::Value value;
  EXPECT_EQ(StringToJson(text, value), kOk);
  return value;
}

// The source has the accounts a and b, the destination a and c.
class LineIosToIos : public testing::Test {
 protected:
  LineIosToIos() {
    destination_.AddFile(kDomain, StoreOf('a'));
    destination_.AddFile(kDomain, StoreOf('c'));
  }

  static std::string IdOf(char account) { return "P_u" + std::string(32, account); }
  static std::string StoreOf(char account) {
    return "Library/Application Support/PrivateStore/" + IdOf(account) + "/Messages/Line.sqlite";
  }
  static std::string Account(char account, const std::string& messages = "") {
    return Concat(R"({"account_id": ")", IdOf(account),
                  R"(", "line_chat_sessions": [{"messages": [)", messages, "]}]}");
  }
  static std::string Selection(const Lines& accounts) {
    return R"({"line_accounts": [)" + StrUtil::Join(accounts, ",") + "]}";
  }

  JobRun Transfer(const std::string& selection) const {
    return Transfer(selection, destination_.top_folder());
  }
  JobRun Transfer(const std::string& selection, const std::string& out_folder) const {
    return RunJob({.function = RestoreLine,
                   .type = QN_IOS_TO_IOS,
                   .in_folder = source_.top_folder(),
                   .out_folder = out_folder,
                   .temp_folder = temp_,
                   .input_data = selection});
  }

  // "device path < local path" of each file.
  static Lines FilesOf(const JobRun& run) {
    Lines files;
    for (const Json::Value& item : run.json["update_item"]) {
      if (item["type"] != 1) continue;
      files.push_back(item["device_path"].asString() + " < " + item["local_path"].asString());
    }
    return files;
  }
  std::string WalOf(const std::string& store) const {
    return Concat(temp_, store.substr(source_.folder().size()), "-wal");
  }

  const TempFolder folder_;
  const std::string temp_ = folder_ / "temp";
  IosBackup source_{folder_ / "in", IosBackup::kSnapshot};
  IosBackup destination_{folder_ / "out"};
  const std::string listed_first_ = source_.AddFile(kDomain, StoreOf('a') + "-shm");
  const std::string store_a_ = source_.AddFile(kDomain, StoreOf('a'));
  const std::string store_b_ = source_.AddFile(kDomain, StoreOf('b'));
};

// A carried store takes its own log along; a store that is not carried, an empty one.
TEST_F(LineIosToIos, ListsWhatBothBackupsHoldAndALogForEachSourceStore) {
  const std::string picture = source_.AddFile("App", "Pictures/1.jpg");
  const std::string lost = source_.List("App", "Pictures/1.thumb");
  const std::string message =
      Concat(R"({"backup_media": ")", picture, R"(", "backup_thumb": ")", lost, R"("}, {})");
  // Whole but not valid: the phone passes over such a log, and so does the job.
  const std::string frames(32, 'f');
  const std::string log_a = source_.AddFile(kDomain, StoreOf('a') + "-wal", frames);
  source_.AddFile(kDomain, StoreOf('b') + "-wal", frames);
  PutFile(WalOf(store_b_), "left over");
  const CapturedLog log;
  const auto before = Snapshot(source_.top_folder());

  const JobRun run =
      Transfer(Selection({Account('c'), Account('b', message), Account('a', message)}));
  ASSERT_EQ(run.code, kOk);
  EXPECT_THAT(
      FilesOf(run),
      ElementsAre("Pictures/1.jpg < " + picture, StoreOf('a') + " < " + store_a_,
                  StoreOf('b') + "-wal < " + WalOf(store_b_), StoreOf('a') + "-wal < " + log_a));
  EXPECT_EQ(run.json["update_item"][1],
            Parsed(R"({"device_path": "Pictures", "domain": "App", "local_path": "", "type": 0})"));
  EXPECT_EQ(std::filesystem::file_size(WalOf(store_b_)), 0);
  EXPECT_TRUE(run.reports.empty());
  EXPECT_THAT(log.text(), testing::HasSubstr("Not carried over: accounts that one of the backups "
                                             "lacks: 2; files that the backup lacks: 1\n"));
  EXPECT_EQ(Snapshot(source_.top_folder()), before);
}

// A file elsewhere is none of the old phone's, though its name be an id that the backup lists: it
// is left out, whatever name the selection gives it, and counted.
TEST_F(LineIosToIos, ListsNoFileFromOutsideTheOldBackup) {
  const std::string picture = source_.AddFile("App", "Pictures/1.jpg");
  const std::string id(GetFileName(picture));
  const std::string elsewhere = folder_ / "other-backup";
  PutFile(elsewhere + "/" + id, "not the phone's");
  const std::string linked = source_.folder() + "/linked";
  std::filesystem::create_directory_symlink(elsewhere, linked);
  const std::string outside[] = {elsewhere + "/" + id,
                                 GetParentPath(picture) + "/../../../other-backup/" + id,
                                 linked + "/" + id};
  const auto message = [](const std::string& path) {
    return Concat(R"({"backup_media": ")", path, R"("})");
  };
  for (const std::string& path : outside) {
    SCOPED_TRACE(path);
    const CapturedLog log;
    // The first path of a file id is the one listed.
    const JobRun run = Transfer(Selection({Account('a', message(path) + "," + message(picture))}));
    ASSERT_EQ(run.code, kOk);
    EXPECT_THAT(FilesOf(run), testing::Contains("Pictures/1.jpg < " + picture));
    EXPECT_THAT(run.text.value_or(""), testing::Not(testing::HasSubstr("other-backup")));
    EXPECT_THAT(log.text(), testing::HasSubstr("selected files outside the backup: 1"));
  }
}

// A flat backup keeps its files in its folder itself, and the temporary folder its stand-ins.
TEST_F(LineIosToIos, AFlatBackupGetsItsEmptyLogsWithoutASubfolder) {
  IosBackup source(folder_ / "flat-in", IosBackup::kFlat);
  IosBackup destination(folder_ / "flat-out", IosBackup::kFlat);
  const std::string store = source.AddFile(kDomain, StoreOf('a'));
  destination.AddFile(kDomain, StoreOf('a'));
  const JobRun run = RunJob({.function = RestoreLine,
                             .type = QN_IOS_TO_IOS,
                             .in_folder = source.top_folder(),
                             .out_folder = destination.top_folder(),
                             .temp_folder = temp_,
                             .input_data = Selection({Account('a')})});
  ASSERT_EQ(run.code, kOk);
  const std::string log = Concat(temp_, "//", GetFileName(store), "-wal");
  EXPECT_THAT(FilesOf(run),
              ElementsAre(StoreOf('a') + " < " + store, StoreOf('a') + "-wal < " + log));
  EXPECT_EQ(std::filesystem::file_size(log), 0);
  EXPECT_FALSE(CheckIsFileExist(JoinPath(temp_, GetFileName(temp_))));
}

// The new phone gets the store and its log, and reads in the two together what the old one held.
TEST(LineIosToIosFromAPhone, ListsTheStoreWithTheLogThatHoldsItsNewestRows) {
  constexpr size_t kNewest = 25;
  const TempFolder folder;
  const samples::line::History history(600);
  IosBackup source(folder / "in");
  IosBackup destination(folder / "out");
  const samples::line::IosStores stores =
      WriteIosApp(source, history, samples::line::MediaFiles::kWritten);
  WriteIosApp(destination, samples::line::History(0));
  GiveTheNewestAGroup(stores, kNewest);
  const Lines held = Contents(stores.messages);
  samples::line::LeaveNewestInWal(source, stores, kNewest);
  ASSERT_NE(Contents(stores.messages), held);  // Read without its log.
  const auto before = Snapshot(source.top_folder());

  const JobRun run = RunJob({.function = RestoreLine,
                             .type = QN_IOS_TO_IOS,
                             .in_folder = source.top_folder(),
                             .out_folder = destination.top_folder(),
                             .temp_folder = folder / "temp",
                             .input_data = SelectEverything(source, history)});
  ASSERT_EQ(run.code, kOk);
  EXPECT_EQ(Snapshot(source.top_folder()), before);
  const std::string phone = folder.Folder("phone") + "/Line.sqlite";
  for (const Json::Value& item : run.json["update_item"]) {
    const std::string path = item["device_path"].asString();
    if (path.ends_with("/Line.sqlite")) PutFile(phone, ReadFile(item["local_path"].asString()));
    if (path.ends_with("/Line.sqlite-wal")) {
      PutFile(phone + "-wal", ReadFile(item["local_path"].asString()));
    }
  }
  EXPECT_EQ(Contents(phone), held);
}

TEST_F(LineIosToIos, OnlyTheDestinationsIndexLeavesWalMode) {
  for (const IosBackup* backup : {&source_, &destination_}) {
    // A copy, because the mode cannot change under the sample builder's connection.
    const std::string index = backup->manifest_path();
    ASSERT_TRUE(CopyWholeFile(index, index + "2"));
    RunSql(index + "2", "PRAGMA journal_mode = WAL");
    std::filesystem::rename(index + "2", index);
  }
  const auto before = Snapshot(source_.top_folder());
  EXPECT_EQ(Transfer("{}").text, "null");
  EXPECT_EQ(Snapshot(source_.top_folder()), before);

  // Not even when the source is named as the destination.
  EXPECT_EQ(Transfer("{}", source_.folder()).code, kErrorArgument);
  EXPECT_EQ(Snapshot(source_.top_folder()), before);

  constexpr size_t kWriteVersion = 18;  // In the file's header: 2 for WAL, else 1.
  EXPECT_EQ(ReadFile(destination_.manifest_path()).at(kWriteVersion), 1);
}

TEST_F(LineIosToIos, BadInputGivesItsCodeAndNoResult) {
  const std::pair<std::string, int> cases[] = {
      {"", 1305},
      {"{", 1302},
      {"[1]", 1302},
      {R"({"line_accounts": {"a": {}}})", 1302},
      {Selection({"7"}), 1302},
      {Selection({R"({"account_id": []})"}), 1302},
      {Selection({Account('a', R"({"backup_thumb": {}})")}), 1302},
  };
  for (const auto& [selection, code] : cases) {
    const JobRun run = Transfer(selection);
    EXPECT_EQ(run.code, code) << selection;
    EXPECT_FALSE(run.text) << selection;
  }
  // The destination's index, which the host goes on to edit, listing nothing.
  for (const char* emptying : {"DELETE FROM Files", "DROP TABLE Files"}) {
    RunSql(destination_.manifest_path(), emptying);
    const CapturedLog log;
    EXPECT_EQ(Transfer("{}").code, kErrorPrepare) << emptying;
    EXPECT_THAT(log.text(), testing::HasSubstr(destination_.manifest_path() +
                                               "} is empty or damaged and lists no file: make a "
                                               "new backup of the phone"));
  }
  // Without an index, its open says what stands at its name, and creates nothing.
  std::filesystem::remove(destination_.manifest_path());
  for (const bool is_folder : {false, true}) {
    if (is_folder) std::filesystem::create_directory(destination_.manifest_path());
    const CapturedLog log;
    EXPECT_EQ(Transfer("{}").code, kErrorOpenDatabase);
    EXPECT_THAT(log.text(), testing::HasSubstr(is_folder ? "} is no regular file: a folder"
                                                         : "unable to open database file"));
    EXPECT_EQ(IsFolder(destination_.manifest_path()), is_folder);
  }
}

TEST_F(LineIosToIos, AMissingSelectionIsNamed) {
  const CapturedLog log;
  EXPECT_EQ(RunJob({.function = RestoreLine,
                    .type = QN_IOS_TO_IOS,
                    .in_folder = source_.top_folder(),
                    .out_folder = destination_.top_folder(),
                    .temp_folder = temp_})
                .code,
            kErrorArgument);
  EXPECT_THAT(log.text(), testing::HasSubstr("Arguments is empty, input_data"));
}

TEST_F(LineIosToIos, AStoreThatIsListedButMissingFailsTheJob) {
  std::filesystem::remove(store_a_);
  const JobRun run = Transfer(Selection({Account('a')}));
  EXPECT_EQ(run.code, kErrorOpenDatabase);
  EXPECT_FALSE(run.text);
}

TEST_F(LineIosToIos, ALogThatCannotBeCreatedLeavesTheItemsSoFar) {
  Mkdir(WalOf(store_a_));
  const JobRun run = Transfer(Selection({Account('a')}));
  EXPECT_EQ(run.code, kErrorCreateWal);
  EXPECT_THAT(FilesOf(run), ElementsAre(StoreOf('a') + " < " + store_a_));
}

TEST_F(LineIosToIos, StopsWithoutAResult) {
  char* result = nullptr;
  int length = 0;
  JobState().store(kJobStopRequested);
  EXPECT_EQ(RestoreIOS2IOSLine(source_.top_folder(), destination_.top_folder(), temp_,
                               Selection({Account('b')}), result, length),
            kErrorStopped);
  JobState().store(kJobIdle);
  EXPECT_EQ(result, nullptr);
}

TEST_F(LineIosToIos, RestoreLineUserAddsOnlyUnknownContacts) {
  const std::string store = WriteIosApp(destination_, samples::line::History(0)).messages;
  RunSql(store, "DELETE FROM ZUSER; INSERT INTO ZUSER (ZMID, ZNAME) VALUES ('u1', 'Old')");
  SQLite3Wrapper db;
  ASSERT_EQ(db.OpenTarget(store), kOk);
  EXPECT_EQ(RestoreLineUser(db, Parsed(R"([{"ZMID": "u1", "ZNAME": "New"},
      {"ZMID": "u'2", "ZISFRIEND": true, "ZCREATEDTIME": 5000000000, "ZPUBLICKEYCHAIN": "AKs="}])")),
            kOk);
  EXPECT_THAT(Select(store,
                     "SELECT ZMID, ZNAME, ZCOUNTRY, ZISFRIEND, ZCREATEDTIME, ZSTATUSUPDATEDAT, "
                     "ZPUBLICKEYCHAIN, ZE2EEPUBLICKEYCHAIN FROM ZUSER"),
              ElementsAre("u1|Old|NULL|NULL|NULL|NULL|NULL|NULL",
                          "u'2||NULL|1|5000000000|NULL|x'00ab'|NULL"));
}

}  // namespace
}  // namespace quendal::test
