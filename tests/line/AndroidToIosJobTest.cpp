// The job as a whole: what arrives, what the host is told, and how it fails.

#include <filesystem>
#include <map>

#include "common/FileUtil.h"
#include "common/JsonUtil.h"
#include "common/StringUtil.h"
#include "line/android/reader/AndroidLineDataParser.h"
#include "line/ios/writer/IosLineDataConverter.h"
#include "samples/line/AndroidFolder.h"
#include "tests/line/AndroidToIosFixture.h"
#include "tests/line/FinishedFiles.h"
#include "tests/support/StoreChecks.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// The numbers of two reports of a job without messages.
constexpr size_t kReportOfGroups = 11;
constexpr size_t kReportOfKeys = 15;

// The entries of a map, shortened: "domain|path|source".
Lines MapEntries(const std::string& map, const std::string& out_folder) {
  const std::pair<std::string, std::string> short_forms[] = {
      {"Library/Application Support/PrivateStore/P_me", "~"},
      {"Android/data/jp.naver.line.android/files/chats", "chats"},
      {"AppDomain-jp.naver.line", "app"},
      {"AppDomainGroup-group.com.linecorp.line", "group"},
      {out_folder, "out"}};
  Json::Value json;
  EXPECT_EQ(StringToJson(ReadFile(map), json), kOk);
  EXPECT_EQ(ReadFile(map), JsonUtil::JsonToString(json));
  Lines lines;
  for (const Json::Value& entry : json) {
    std::string line = entry["ios_domain"].asString() + "|" +
                       entry["ios_relative_path"].asString() + "|" +
                       entry["android_path"].asString() + entry["local_path"].asString();
    for (const auto& [from, to] : short_forms) line = StrUtil::Replace(line, from, to);
    lines.push_back(line);
  }
  return lines;
}

TEST_F(LineAndroidToIos, CarriesEveryMessageOnceAndLeavesTheSourceAlone) {
  using samples::line::Kind;
  const samples::line::History history(1500);
  fs::remove(source_);
  samples::line::WriteAndroidFolder(in_, history);
  const auto before = Snapshot(in_);

  const JobRun run = RunJob(job_);

  ASSERT_EQ(run.code, kOk);
  Lines expected;
  for (size_t i = 0; i < history.size(); ++i) {
    const samples::line::Message message = history[i];
    std::string text = message.kind == Kind::kText ? message.text : "";
    if (message.kind == Kind::kLocation) text = message.text + "\t" + samples::line::kPlaceAddress;
    const int64_t time = message.time + (message.has_sent_status ? 2305844000000000000 : 0);
    expected.push_back(StrUtil::Join({message.server_id, history.chats[message.chat].id,
                                      message.sender, std::to_string(time), text},
                                     "|"));
  }
  EXPECT_EQ(InStore("SELECT ZID, c.ZMID, iif(ZSENDER IS NULL, '', u.ZMID), ZTIMESTAMP, "
                    "ifnull(ZTEXT, '') FROM ZMESSAGE m JOIN ZCHAT c ON c.Z_PK = ZCHAT "
                    "LEFT JOIN ZUSER u ON u.Z_PK = ZSENDER ORDER BY m.Z_PK"),
            expected);
  EXPECT_TRUE(CountersCoverKeys(store_));
  EXPECT_TRUE(CountersCoverKeys(group_store_));
  EXPECT_EQ(Snapshot(in_), before);
  EXPECT_EQ(run.text, std::nullopt);
  EXPECT_THAT(run.Progress(), ElementsAre(0, 5, 10, 6, 10, 13, 20, testing::DoubleNear(66.7, 0.1),
                                          90, 90, 91, 92, 93, 94, 95, 96, 97, 100));
  EXPECT_EQ(run.reports.front().kind, kReportFirst);
  EXPECT_EQ(run.reports.back().kind, kReportLast);
}

// The job's own pages are too long for a test.
TEST_F(LineAndroidToIos, PagesFollowOneAnotherAcrossGapsAndDroppedRows) {
  Given(
      "INSERT INTO chat_history (id, server_id, chat_id, type) VALUES (2, '12', 'u1', 1), "
      "(3, '13', 'unknown', 1), (40, '14', 'u1', 28), (41, '15', 'u1', 1), (500, '16', 'u1', 1)");
  fs::create_directory(out_);
  LineData data{.batch = 2, .use_unified_group = false};
  const RestoreProgressManager progress;
  AndroidLineDataParser reader(data, progress, in_);
  IosLineDataConverter writer(data, out_, progress);
  EXPECT_EQ(writer.Convert(), kErrorNotInitialized);
  ASSERT_EQ(reader.Init(), kOk);
  ASSERT_EQ(writer.Init(), kOk);
  ASSERT_EQ(reader.Parse(), kOk);

  for (const uint64_t offset : {2, 4, 5}) {
    ASSERT_EQ(reader.ParseMsg(), kOk);
    ASSERT_EQ(writer.ConvertMsg(), kOk);
    EXPECT_EQ(data.msg_offset, offset);
    EXPECT_TRUE(data.chats.at("u1").messages.empty());
  }

  ASSERT_EQ(writer.Convert(), kOk);
  EXPECT_THAT(InStore("SELECT Z_PK FROM ZMESSAGE"), ElementsAre("2", "41", "500"));
  EXPECT_THAT(InStore("SELECT ZLASTRECEIVEDMESSAGEID FROM ZCHAT"), ElementsAre("16"));
  EXPECT_FALSE(fs::exists(group_store_));
  EXPECT_THAT(ReadFile(map_), testing::Not(HasSubstr("UnifiedGroup")));
}

TEST_F(LineAndroidToIos, MapListsFilesAfterTheirFoldersAlsoOnASecondRun) {
  Given(
      "INSERT INTO chat (chat_id) VALUES ('..');"
      "INSERT INTO chat_history (id, server_id, chat_id, attachement_type, status, parameter) "
      "VALUES (1, 's1', 'u1', 1, 3, NULL), (2, 's2', 'u1', 1, 4, NULL), (3, 's3', 'u1', 2, 3, "
      "NULL), (4, 's4', 'u1', 3, 3, NULL), (5, 's5', 'u1', 14, 3, 'FILE_NAME\t/../見積:?.pdf'), "
      "(6, '../s6', 'u1', 1, 3, NULL), (7, 's7', '..', 1, 3, NULL), (8, 's8', 'u1', 7, 3, NULL)");
  ASSERT_EQ(RunJob(job_).code, kOk);
  PutFile(out_ + "/wal-empty", "stale");
  PutFile(store_ + "-journal", "stale");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_EQ(SelectInt(store_, "SELECT count(*) FROM ZMESSAGE"), 8);
  EXPECT_EQ(fs::file_size(out_ + "/wal-empty"), 0);
  EXPECT_EQ(MapEntries(map_, out_),
            (Lines{"app|~/Message Attachments/u1|",
                   "app|~/Message Attachments|",
                   "app|~|",
                   "app|Library/Application Support/PrivateStore|",
                   "app|Library/Application Support|",
                   "app|Library|",
                   "app||",
                   "app|~/Message Attachments/u1/s1.jpg|chats/u1/messages/1",
                   "group|~/Message Thumbnails/u1|",
                   "group|~/Message Thumbnails|",
                   "group|~|",
                   "group|Library/Application Support/PrivateStore|",
                   "group|Library/Application Support|",
                   "group|Library|",
                   "group||",
                   "group|~/Message Thumbnails/u1/s1.thumb|chats/u1/messages/1.thumb",
                   "app|~/Message Attachments/u1/S_s2.jpg|chats/u1/messages/2",
                   "group|~/Message Thumbnails/u1/s2.thumb|chats/u1/messages/2.thumb",
                   "group|~/Message Thumbnails/u1/s3.thumb|chats/u1/messages/3.thumb",
                   "app|~/Message Attachments/u1/s4.mp4|chats/u1/messages/voice_4.aac",
                   "app|~/Message Attachments/u1/s5__.._見積__.pdf|chats/u1/messages/5",
                   "group|~/Messages|",
                   "group|~/Messages/Line.sqlite|out/Line.sqlite",
                   "group|~/Messages/Line.sqlite-wal|out/wal-empty",
                   "group|~/Messages/Line.sqlite-shm|out/shm-empty",
                   "group|~/Messages/UnifiedGroup.sqlite|out/UnifiedGroup.sqlite",
                   "group|~/Messages/UnifiedGroup.sqlite-wal|out/wal-empty",
                   "group|~/Messages/UnifiedGroup.sqlite-shm|out/shm-empty"}));
}

// Texts, names and a group's name cut inside an emoji (half a surrogate pair) or in Latin-1.
TEST_F(LineAndroidToIos, StoresEveryTextAsValidUtf8AndValidTextAsItIs) {
  Given(
      "INSERT INTO chat (chat_id, type) VALUES ('c1', 3);"
      "UPDATE chat SET last_message = CAST(x'48616861EDA0BD' AS TEXT) WHERE chat_id = 'u1';"
      "UPDATE contacts SET name = CAST(x'636166E9' AS TEXT) WHERE m_id = 'u2';"
      "INSERT INTO groups (id, name, created_time, invitation_enabled, can_add_member_as_friend, "
      "can_invite_by_ticket) VALUES ('c1', CAST(x'436C7562E9' AS TEXT), 0, 0, 0, 0);"
      "INSERT INTO chat_history (server_id, chat_id, type, from_mid, content) VALUES "
      "('1', 'u1', 1, 'u1', CAST(x'48616861EDA0BD' AS TEXT)), ('2', 'u1', 1, 'me', 'é😀 \uFFFD'), "
      "('3', 'c1', 1, 'u2', CAST(x'636166E9' AS TEXT))");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_THAT(InvalidTexts(store_), ElementsAre());
  EXPECT_THAT(InvalidTexts(group_store_), ElementsAre());
  EXPECT_THAT(InStore("SELECT ZTEXT FROM ZMESSAGE ORDER BY Z_PK"),
              ElementsAre("Haha\uFFFD\uFFFD\uFFFD", "é😀 \uFFFD", "caf\uFFFD"));
  EXPECT_THAT(InStore("SELECT ZLASTMESSAGE FROM ZCHAT WHERE ZMID = 'u1'"),
              ElementsAre("Haha\uFFFD\uFFFD\uFFFD"));
  EXPECT_THAT(InStore("SELECT ZNAME FROM ZUSER ORDER BY Z_PK"), ElementsAre("花子", "caf\uFFFD"));
  EXPECT_THAT(InGroupStore("SELECT ZNAME FROM ZUNIFIEDGROUP WHERE ZID = 'c1'"),
              ElementsAre("Club\uFFFD"));
}

TEST_F(LineAndroidToIos, OneWarningCountsWhatIsNotCarried) {
  const CapturedLog log;
  Given("INSERT INTO chat_history (chat_id, type, attachement_type) VALUES ('u1', 1, 1)");
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("Not carried")));

  Given(
      "INSERT INTO chat_history (chat_id, type, attachement_type, server_id) VALUES "
      "('gone', 1, 0, '1'), (NULL, 1, 0, '2'), ('u1', 28, 0, '3'), ('u1', 1, 2, '4'), "
      "('u1', 1, 1, '../5'), ('u1', 33, 1, '6'), ('u1', 33, 0, '7')");
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: attachments in the own chat: 1; attachments whose ids "
                        "are unfit for a path: 1; files of videos: 1; messages of Android type 28: "
                        "1; messages of no known chat: 2"));
}

TEST_F(LineAndroidToIos, FindsTheAccountByTheBestClue) {
  const std::pair<const char*, const char*> ever_better_clues[] = {
      {"UPDATE chat SET type = 3", "/P_/"},
      {"UPDATE chat SET type = 1", "/P_me/"},
      {"INSERT INTO chat_history (chat_id, type) VALUES ('a/../b', 33)", "/P_a_.._b/"},
      {"INSERT INTO chat (chat_id, owner_mid) VALUES ('own', 'own')", "/P_own/"},
  };
  for (const auto& [clue, folder] : ever_better_clues) {
    Given(clue);
    ASSERT_EQ(RunJob(job_).code, kOk);
    EXPECT_THAT(ReadFile(map_), HasSubstr(folder)) << clue;
  }
}

// Each failure leaves the earlier result as it was.
TEST_F(LineAndroidToIos, SaysWhatIsWrongWithItsInput) {
  ASSERT_EQ(RunJob(job_).code, kOk);
  const auto earlier = FinishedFiles(out_);
  const auto expect_failure = [&](int code, const char* line) {
    const CapturedLog log;
    EXPECT_EQ(RunJob(job_).code, code) << line;
    EXPECT_THAT(log.text(), HasSubstr(line));
    EXPECT_EQ(FinishedFiles(out_), earlier) << line;
  };

  Given("INSERT INTO chat_history (id) VALUES (1); ALTER TABLE chat_history DROP COLUMN parameter");
  expect_failure(kErrorPrepare, "no such column: parameter");
  Given("DROP TABLE contacts");
  expect_failure(kErrorPrepare, "Get user info failed.");
  PutFile(source_, std::string(1000, 'x'));
  expect_failure(kErrorOpenDatabase, "file is not a database");
  fs::remove(source_);
  expect_failure(kErrorNotFound, "naver_line} not exist.");
  EXPECT_FALSE(fs::exists(source_));
}

TEST_F(LineAndroidToIos, FailsWhenAnyOutputCannotBeCompleted) {
  SQLite3Wrapper intruder;
  const auto hold_log_of = [&](const std::string& store) {
    ASSERT_EQ(intruder.OpenTarget(store), kOk);
    ASSERT_EQ(intruder.Execute("BEGIN; SELECT * FROM Z_METADATA"), kOk);
  };
  const struct {
    size_t report;
    std::function<void()> sabotage;
    int code;
  } cases[] = {
      {kReportOfGroups,
       [&] { RunSql(UnfinishedPath(group_store_), "INSERT INTO Z_METADATA VALUES (1, '', '')"); },
       kErrorWrite},
      {kReportOfGroups, [&] { RunSql(UnfinishedPath(store_), "DROP TABLE Z_1MEMBERS"); },
       kErrorWrite},
      {kReportOfKeys, [&] { hold_log_of(UnfinishedPath(store_)); }, kErrorExecute},
      {kReportOfKeys, [&] { hold_log_of(UnfinishedPath(group_store_)); }, kErrorExecute},
      {kReportOfKeys, [&] { fs::create_directory(out_ + "/shm-empty"); }, kErrorCreateWal},
      {kReportOfKeys, [&] { fs::create_directory(map_); }, kErrorWriteJson},
  };
  Given("INSERT INTO membership VALUES ('u1', 'u2', 1, 0, 0)");
  for (const auto& failure : cases) {
    SCOPED_TRACE(&failure - cases);
    const JobRun run = RunJob(job_, [&](size_t report) {
      if (report == failure.report) failure.sabotage();
    });
    EXPECT_EQ(run.code, failure.code);
    EXPECT_FALSE(fs::is_regular_file(map_));
    intruder.CloseDB();
    fs::remove_all(out_);
  }
}

// A stopped first run leaves nothing under a name of the result, and a stopped rerun the earlier
// result as it was.
TEST_F(LineAndroidToIos, StopsAtAnyReportWithNoResultOrTheEarlierOneAsItWas) {
  for (const bool over_earlier : {false, true}) {
    for (size_t report = 1; report <= kReportOfKeys; ++report) {
      fs::remove_all(out_);
      fs::create_directory(out_);
      if (over_earlier) {
        ASSERT_EQ(RunJob(job_).code, kOk);
      }
      const auto earlier = Snapshot(out_);
      EXPECT_EQ(RunJobAndStopAt(job_, report).code, kErrorStopped) << report;
      EXPECT_EQ(FinishedFiles(out_), earlier) << report;
    }
  }
}

// Of an earlier result, only files are replaced.
TEST_F(LineAndroidToIos, RefusesAFolderWhereItWritesAFileAndRemovesNothing) {
  for (const char* name :
       {"Line.sqlite", "Line.sqlite-wal", "UnifiedGroup.sqlite", "UnifiedGroup.sqlite-journal",
        "wal-empty", "shm-empty", "Android_iOS_AttachmentMap.json",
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

}  // namespace
}  // namespace quendal::test
