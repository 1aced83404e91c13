// The job from iOS to Android as a whole: histories, files, progress and failures.

#include <filesystem>
#include <functional>
#include <optional>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "line/model/LinePaths.h"
#include "samples/line/AndroidFolder.h"
#include "tests/line/FinishedFiles.h"
#include "tests/line/IosToAndroidFixture.h"
#include "tests/line/NewestGroup.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;
using samples::line::History;
using samples::line::kAccountMid;
using samples::line::Kind;
using samples::line::Message;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char kPreferencesId[] = "SELECT fileID FROM Files WHERE relativePath LIKE '%.plist'";

TEST_F(LineIosToAndroid, CarriesEveryMessageAndFindsEveryFile) {
  const History history(600);
  for (const std::string& store : {stores_.messages, stores_.groups}) fs::remove(store);
  WriteIosApp(backup_, history, samples::line::MediaFiles::kWritten);
  const auto source = Snapshot(in_);

  const JobRun run = RunJob(job_);
  ASSERT_EQ(run.code, kOk);
  EXPECT_FALSE(run.text);
  EXPECT_EQ(Snapshot(in_), source);

  Lines messages;
  size_t files = 0;
  for (size_t position = 0; position < history.size(); ++position) {
    const Message message = history[position];
    messages.push_back(StrUtil::Join(
        {message.server_id, history.chats[message.chat].id, message.sender,
         std::to_string(message.time), message.kind == Kind::kText ? message.text : ""},
        "|"));
    files += message.kind == Kind::kImage || message.kind == Kind::kVideo ? 2 : 0;
    files += message.kind == Kind::kVoice || message.kind == Kind::kFile ? 1 : 0;
  }
  EXPECT_EQ(InAndroid("SELECT server_id, chat_id, ifnull(from_mid, ''), created_time, "
                      "ifnull(content, '') FROM chat_history ORDER BY id"),
            messages);

  const Json::Value map = Map();
  EXPECT_EQ(map["account_mid"], kAccountMid);
  EXPECT_EQ(map["list"].size(), files);
  for (const Json::Value& entry : map["list"]) {
    EXPECT_TRUE(IsRegularFile(entry["local_path"].asString())) << entry;
  }
}

TEST_F(LineIosToAndroid, ReadsTheNewestRowsFromTheBackupsOwnLogs) {
  constexpr size_t kMessages = 600;
  constexpr size_t kNewest = 25;
  for (const std::string& store : {stores_.messages, stores_.groups}) fs::remove(store);
  const samples::line::IosStores stores =
      WriteIosApp(backup_, History(kMessages), samples::line::MediaFiles::kWritten);
  GiveTheNewestAGroup(stores, kNewest);
  const auto outcome = [&] { return std::pair(Contents(database_), ReadFile(map_)); };
  ASSERT_EQ(RunJob(job_).code, kOk);
  const auto checkpointed = outcome();
  EXPECT_THAT(InAndroid("SELECT count(*) FROM chat_history WHERE chat_id = 'cnewest'"),
              ElementsAre(std::to_string(kNewest)));
  EXPECT_THAT(InAndroid("SELECT name FROM groups WHERE id = 'cnewest'"), ElementsAre("Newest 🌅"));

  fs::remove_all(out_);
  samples::line::LeaveNewestInWal(backup_, stores, kNewest);
  // The main files alone, without the logs that the backup keeps apart.
  EXPECT_THAT(Select(stores.messages, "SELECT count(*) FROM ZMESSAGE"),
              ElementsAre(std::to_string(kMessages - kNewest)));
  EXPECT_THAT(Select(stores.messages, "SELECT count(*) FROM ZCHAT WHERE ZMID = 'cnewest'"),
              ElementsAre("0"));
  EXPECT_THAT(Select(stores.groups, "SELECT count(*) FROM ZUNIFIEDGROUP WHERE ZID = 'cnewest'"),
              ElementsAre("0"));
  const auto before = Snapshot(in_);
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_EQ(outcome(), checkpointed);
  EXPECT_EQ(Snapshot(in_), before);
}

TEST_F(LineIosToAndroid, AHistoryTakenToIosComesBackTheSame) {
  const std::string original = WriteAndroidFolder(folder_ / "android", History(600));
  Job to_ios = job_;
  to_ios.type = QN_ANDROID_TO_IOS;
  to_ios.in_folder = folder_ / "android";
  ASSERT_EQ(RunJob(to_ios).code, kOk);
  ASSERT_TRUE(CopyWholeFile(out_ + "/Line.sqlite", stores_.messages));
  ASSERT_TRUE(CopyWholeFile(out_ + "/UnifiedGroup.sqlite", stores_.groups));

  ASSERT_EQ(RunJob(job_).code, kOk);
  for (const char* sql : {
           "SELECT id, server_id, type, chat_id, from_mid, content, created_time, delivered_time, "
           "status, attachement_type, attachement_image_width, attachement_image_height, "
           "location_name, location_address, location_latitude, location_longitude "
           "FROM chat_history ORDER BY id",
           "SELECT id, rtrim(parameter, char(9)) FROM chat_history "
           "WHERE attachement_type = 3 OR parameter LIKE 'MENTION%' ORDER BY id",
           "SELECT id, substr(parameter, 1, 53) FROM chat_history "
           "WHERE parameter LIKE '%reply%' ORDER BY id",
           "SELECT chat_id, message_count, last_message FROM chat ORDER BY 1",
           "SELECT m_id, name FROM contacts ORDER BY 1",
           "SELECT id, name FROM groups WHERE id LIKE 'c%' ORDER BY 1",
       }) {
    EXPECT_THAT(InAndroid(sql), testing::Not(testing::IsEmpty())) << sql;
    EXPECT_EQ(InAndroid(sql), Select(original, sql)) << sql;
  }
  EXPECT_THAT(InAndroid("SELECT DISTINCT json_valid(rtrim(substr(parameter, 20), char(9))) "
                        "FROM chat_history WHERE attachement_type = 1"),
              ElementsAre("1"));
}

TEST_F(LineIosToAndroid, MapsEachFileAndLeavesOutIdsThatWouldLeadElsewhere) {
  Given(
      "INSERT INTO ZCHAT (Z_PK, ZMID) VALUES (2, '..');"
      "INSERT INTO ZMESSAGE (Z_PK, ZCHAT, ZCONTENTTYPE, ZSENDSTATUS, ZID) VALUES "
      "(1, 1, 1, 2, '71'), (2, 1, 2, 1, '72'), (3, 1, 3, 1, '73'), (4, 1, 7, 1, '74'), "
      "(5, 1, 1, 1, '../75'), (6, 2, 1, 1, '76')");
  const auto list = [&](const char* name) {
    return backup_.List("any", Concat("Library/Application Support/PrivateStore/P_", kAccountMid,
                                      "/Message ", name));
  };
  const std::string chat = "/sdcard/Android/data/jp.naver.line.android/files/chats/u1/messages/";
  const Lines expected = {chat + "1 " + list("Attachments/u1/S_71.jpg"),
                          chat + "1.thumb " + list("Thumbnails/u1/71.thumb"), chat + "2 ",
                          chat + "2.thumb ", chat + "voice_3.aac " + list("Attachments/u1/73.mp4")};
  backup_.List("any", "");  // The root of a domain is not the file of a video without a path.

  ASSERT_EQ(RunJob(job_).code, kOk);
  const Json::Value map = Map();
  Lines entries;
  for (const Json::Value& entry : map["list"]) {
    entries.push_back(entry["android_path"].asString() + " " + entry["local_path"].asString());
  }
  EXPECT_EQ(entries, expected);
  EXPECT_EQ(InAndroid("SELECT id FROM chat_history").size(), 6);
}

TEST_F(LineIosToAndroid, OneWarningCountsWhatIsNotCarried) {
  Given(
      "INSERT INTO ZCHAT (Z_PK, ZMID, ZTYPE) VALUES (2, 'c2', 2);"
      "INSERT INTO ZMESSAGE (ZCHAT, ZSENDER, ZCONTENTTYPE, ZID) VALUES "
      "(1, 1, 1, '1'), (1, NULL, 3, '../2'), (2, 99, 0, '3'), (99, 1, 0, '4')");

  const CapturedLog log;
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: attachments whose ids are unfit for a path: 1; files "
                        "that the backup lacks: 2; messages of no known chat: 1; senders that have "
                        "no user row: 1\n"));
}

TEST_F(LineIosToAndroid, ASenderWithoutAUserRowIsTheOtherPartyOfAOneToOneChat) {
  // A chat without a type, as u1, c5, r6 and x7, is of the kind that its mid names; a type that is
  // there stands, whatever the mid.
  Given(
      "INSERT INTO ZCHAT (Z_PK, ZMID, ZTYPE) VALUES (2, 'c2', 2), (3, 'r3', 1), (4, 'u4', 0), "
      "(5, 'c5', NULL), (6, 'r6', NULL), (7, 'x7', NULL), (8, 'u8', 2);"
      "INSERT INTO ZMESSAGE (Z_PK, ZCHAT, ZSENDER) VALUES (1, 1, 99), (2, 4, 99), (3, 2, 99), "
      "(4, 3, 99), (5, 4, NULL), (6, 2, 1), (7, 5, 99), (8, 6, 99), (9, 7, 99), (10, 8, 99)");
  const CapturedLog log;
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(InAndroid("SELECT id, chat_id, ifnull(from_mid, '') FROM chat_history ORDER BY id"),
              ElementsAre("1|u1|u1", "2|u4|u4", "3|c2|", "4|r3|", "5|u4|", "6|c2|u1", "7|c5|",
                          "8|r6|", "9|x7|x7", "10|u8|"));
  // A room reads as one-to-one, but its senders stay unknown.
  EXPECT_THAT(InAndroid("SELECT chat_id, type FROM chat ORDER BY chat_id"),
              ElementsAre("c2|3", "c5|3", "r3|1", "r6|1", "u1|1", "u4|1", "u8|3", "x7|1"));
  EXPECT_THAT(log.text(), HasSubstr("senders that have no user row: 5"));
}

TEST_F(LineIosToAndroid, FriendsAndOthersStaySoThereAndBack) {
  Given(
      "UPDATE ZUSER SET ZISFRIEND = 1;"
      "INSERT INTO ZUSER (Z_PK, ZMID, ZISFRIEND) VALUES (2, 'u2', 0), (3, 'u3', NULL)");
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(InAndroid("SELECT m_id, relation FROM contacts ORDER BY 1"),
              ElementsAre("u1|1", "u2|2", "u3|2"));

  Job back = job_;
  back.type = QN_ANDROID_TO_IOS;
  back.in_folder = out_;
  back.out_folder = folder_ / "back";
  ASSERT_EQ(RunJob(back).code, kOk);
  EXPECT_THAT(Select(folder_ / "back/Line.sqlite", "SELECT ZMID, ZISFRIEND FROM ZUSER ORDER BY 1"),
              ElementsAre("u1|1", "u2|0", "u3|0"));
}

TEST_F(LineIosToAndroid, ReportsEachMessageTwiceAndReplacesAnEarlierRun) {
  Given("INSERT INTO ZMESSAGE (ZCHAT) VALUES (1), (1)");
  for (const char* name : {"/naver_line", "/naver_line-journal", "/naver_line-wal"}) {
    PutFile(out_ + name, "left over");
  }
  const JobRun run = RunJob(job_);
  ASSERT_EQ(run.code, kOk);
  EXPECT_THAT(run.Progress(),
              ElementsAre(0, 5, 6, 8, 20, 32, 33, 35, 40, 50, 55, 60, 74.5, 89, 90, 100));
  EXPECT_EQ(run.reports.front().kind, 0);
  EXPECT_EQ(run.reports.back().kind, 2);
  EXPECT_THAT(Map().getMemberNames(), ElementsAre("account_mid"));
  EXPECT_EQ(Snapshot(out_).size(), 2);
}

TEST_F(LineIosToAndroid, AStopAmongTheMessagesFinishesThemButNamesNothing) {
  Given("INSERT INTO ZMESSAGE (ZCHAT) VALUES (1), (1)");
  PutFile(map_, "of an earlier run");
  const JobRun run = RunJobAndStopAt(job_, /*report=*/13);
  EXPECT_EQ(run.code, kErrorStopped);
  EXPECT_EQ(run.Progress().back(), 90);
  EXPECT_THAT(Select(UnfinishedPath(database_), "SELECT count(*) FROM chat_history"),
              ElementsAre("2"));
  EXPECT_FALSE(fs::exists(database_));
  EXPECT_EQ(ReadFile(map_), "of an earlier run");
}

TEST_F(LineIosToAndroid, ARerunStoppedAtAnyReportLeavesTheEarlierResultAsItWas) {
  Given("INSERT INTO ZMESSAGE (ZCHAT) VALUES (1), (1)");
  const size_t reports = RunJob(job_).reports.size();
  for (size_t report = 1; report < reports; ++report) {
    ASSERT_EQ(RunJob(job_).code, kOk);
    const auto earlier = Snapshot(out_);
    EXPECT_EQ(RunJobAndStopAt(job_, report).code, kErrorStopped) << report;
    EXPECT_EQ(FinishedFiles(out_), earlier) << report;
  }
}

// Of an earlier result, only files are replaced.
TEST_F(LineIosToAndroid, RefusesAFolderWhereItWritesAFileAndRemovesNothing) {
  for (const char* name : {"naver_line", "naver_line-shm", "Android_iOS_AttachmentMap.json",
                           "Android_iOS_AttachmentMap.json.partial"}) {
    SCOPED_TRACE(name);
    fs::remove_all(out_);
    ASSERT_EQ(RunJob(job_).code, kOk);
    const std::string path = out_ + "/" + name;
    fs::remove(path);
    PutFile(path + "/kept", "");
    const auto before = Snapshot(out_);

    const CapturedLog log;
    EXPECT_EQ(RunJob(job_).code, kErrorArgument);
    EXPECT_THAT(log.text(), HasSubstr(Concat(path, "} is a folder, where the job writes a file")));
    EXPECT_EQ(Snapshot(out_), before);
  }
}

TEST_F(LineIosToAndroid, AMapThatCannotBeWrittenFailsTheJob) {
  // At the report of 40, once the output folder is set up, a folder takes the name that the map is
  // written under.
  constexpr size_t kReportAfterSetUp = 7;
  const auto block_map = [&](size_t report) {
    if (report == kReportAfterSetUp) fs::create_directories(UnfinishedPath(map_));
  };
  EXPECT_EQ(RunJob(job_, block_map).code, kErrorWriteJson);
  EXPECT_FALSE(fs::exists(map_));
}

TEST_F(LineIosToAndroid, ABrokenBackupGivesItsCodeAndSaysWhatIsWrong) {
  const std::string manifest = backup_.manifest_path();
  const std::string preferences = backup_.PathOf(Select(manifest, kPreferencesId).at(0));
  struct Case {
    std::function<void()> damage;
    int code;
    const char* logged;
  };
  std::optional<GuardedPipe> pipe;
  // Each damage is met sooner than the one before it.
  const Case cases[] = {
      {[&] { RunSql(stores_.groups, "DROP TABLE ZUNIFIEDGROUP"); }, 1304, "Get group info failed."},
      {[&] { Given("DROP TABLE ZUSER"); }, 1304, "Get user info failed."},
      {[&] { PutFile(stores_.messages, "no database"); }, 1304, "Get chat info failed."},
      {[&] { fs::remove(stores_.groups); }, 1300, "!!! Database {"},
      {[&] { RunSql(manifest, "DELETE FROM Files WHERE relativePath LIKE '%Group.sqlite'"); }, 1307,
       "/UnifiedGroup.sqlite}"},
      {[&] { PutFile(preferences, "bplist00?"); }, 1307,
       "} are missing, no regular file, or name no account (mid)"},
      // Preferences that are no file count as missing, and are neither read nor waited for.
      {[&] {
         fs::remove(preferences);
         fs::create_symlink("/dev/zero", preferences);
       },
       1307, "not a regular file of at most"},
      {[&] {
         fs::remove(preferences);
         pipe.emplace(preferences);
       },
       1307, "not a regular file of at most"},
      {[&] { fs::remove(preferences); }, 1307,
       "} are missing, no regular file, or name no account (mid)"},
      {[&] {
         RunSql(manifest,
                Concat("DELETE FROM Files WHERE relativePath = '", kIosLinePreferencesPath, "'"));
       },
       1307,
       "} holds no LINE: it does not list {Library/Preferences/group.com.linecorp.line.plist}"},
      {[&] { fs::remove(manifest); }, 1308, "Manifest.db} not exist."},
  };
  for (const auto& [damage, code, logged] : cases) {
    damage();
    const auto source = Snapshot(in_);
    const CapturedLog log;
    EXPECT_EQ(RunJob(job_).code, code) << logged;
    EXPECT_THAT(log.text(), HasSubstr(logged));
    EXPECT_EQ(Snapshot(in_), source) << logged;
    EXPECT_TRUE(fs::is_empty(out_)) << logged;
  }
}

}  // namespace
}  // namespace quendal::test
