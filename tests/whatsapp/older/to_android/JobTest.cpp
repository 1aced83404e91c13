#include <filesystem>
#include <stdexcept>

#include "common/FileUtil.h"
#include "samples/whatsapp/Generator.h"
#include "tests/support/CallArchive.h"
#include "tests/support/Database.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/older/to_android/Fixture.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;
using samples::whatsapp::Generate;
using testing::StartsWith;

TEST_F(OlderToAndroid, CarriesEveryMessageAndFileAndLeavesTheBackupAlone) {
  const History history = Generate();
  for (const Layout layout : {Layout::kFlat, Layout::kTwoLevel, Layout::kSnapshot}) {
    Prepare(history, layout);
    const auto before = Snapshot(in_);

    const JobRun run = Convert();

    EXPECT_TRUE(SameMessages(ReadOlderAndroidTranscript(target_), TranscriptOf(history)));
    EXPECT_EQ(Snapshot(in_), before);
    EXPECT_EQ(Snapshot(out_).size(), 1U);
    EXPECT_EQ(run.json["media_restore"].size(),
              SelectInt(source_, "SELECT count(ZMEDIALOCALPATH) FROM ZWAMEDIAITEM"));
    EXPECT_THAT(*run.text, StartsWith("{\n   \"media_restore\" :"));
  }
}

// As a phone leaves its stores when it has not checkpointed: the newest messages, a chat that only
// they belong to, and the newest label, only in the backup's own "-wal" of each.
TEST_F(OlderToAndroid, ReadsTheNewestRowsFromTheBackupsOwnWal) {
  // A thumbnail's record holds an id drawn afresh in each run.
  const auto every_row_but_thumbnails = [&] {
    RunSql(target_, "UPDATE messages SET thumb_image = NULL");
    return EveryRow(target_);
  };
  constexpr size_t kNewest = 25;
  for (const bool is_business : {false, true}) {
    for (const Layout layout : {Layout::kFlat, Layout::kTwoLevel, Layout::kSnapshot}) {
      SCOPED_TRACE(testing::Message() << "business " << is_business << ", layout " << layout);
      const History history =
          samples::whatsapp::WithNewestChat(Generate({.is_business = is_business}), kNewest);
      Prepare(history, layout);
      Convert();
      const Lines checkpointed = every_row_but_thumbnails();

      Remove(in_);
      ClearTarget();
      samples::whatsapp::WriteIosBackupWithWal(history, in_, kNewest, layout);
      const auto before = Snapshot(in_);
      Convert();
      EXPECT_EQ(Snapshot(in_), before);
      EXPECT_TRUE(SameMessages(ReadOlderAndroidTranscript(target_), TranscriptOf(history)));
      EXPECT_EQ(every_row_but_thumbnails(), checkpointed);
      if (is_business) {
        EXPECT_EQ(Rows("SELECT * FROM labels").size(), history.labels.size());
      }
    }
  }
}

TEST_F(OlderToAndroid, WithoutAManifestConvertsWithoutMedia) {
  Prepare(Generate({.messages = 40}));
  Remove(in_ + "/Manifest.db");
  const auto before = Snapshot(in_);

  EXPECT_TRUE(Convert().json["media_restore"].isNull());
  EXPECT_EQ(Messages("_id").size(), 40U);
  EXPECT_EQ(Snapshot(in_), before);
}

TEST_F(OlderToAndroid, OneWarningCountsWhatIsLeftOut) {
  AddMessages("ZTEXT, ZGROUPMEMBER", R"(
      (0, 'a', 0, 0, '', 0), (9, 'b', 10, 2, '', 0), (2, 'c', 6, 13, '', 0), (1, 'd', 1, 0, '', 0),
      (1, 'twice', 0, 0, '', 0), (1, 'twice', 0, 0, '', 0), (1, 'reply', 0, 0, '', 0),
      (2, 'lost', 1, 0, 'beside', 1), (1, 'timeless', 1, 0, '', 0))");
  AddMetadata("reply", protobuf::Writer().AddText(5, "absent"));
  for (const char* key_id : {"lost", "timeless"}) AddItem(key_id, "ZMEDIALOCALPATH", "'M/a.jpg'");
  Source("UPDATE ZWAMESSAGE SET ZMESSAGEDATE = NULL WHERE ZSTANZAID = 'timeless'");
  const CapturedLog log;
  Convert();

  EXPECT_THAT(Messages("key_id"), ElementsAre("twice", "reply", "lost", "timeless"));
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: duplicate messages: 1; "
                        "media files not found in the backup: 1; "
                        "media files of messages without a time: 1; "
                        "media messages without a media item: 1; "
                        "messages of status or unknown chats: 2; notices without a counterpart: 1; "
                        "quotes of later or absent messages: 1; "
                        "texts beside the media of group members: 1"));
}

TEST_F(OlderToAndroid, ReportsItsProgressAndCreatesTheLayout) {
  AddMessages("ZTEXT", "(1, 'a', 0, 0, 'x'), (0, 'b', 0, 0, 'no chat'), (1, 'c', 0, 0, 'y')");
  const JobRun run = Convert();

  EXPECT_THAT(run.Progress(),
              ElementsAre(0, 2, 10, 15, 20, 25, 30, 32, 34, 36, 40, 53, 79, 80, 85, 90, 95, 100));
  EXPECT_EQ(run.reports.front().kind, 0);
  EXPECT_EQ(run.reports[1].kind, 1);
  EXPECT_EQ(run.reports.back().kind, 2);
  EXPECT_THAT(
      Rows("SELECT type, count(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite%' GROUP BY 1"),
      ElementsAre("index|10", "table|16"));
  EXPECT_THAT(Rows("SELECT _id, key_id FROM messages"), ElementsAre("1|-1", "2|a", "3|c"));
  EXPECT_THAT(Rows("SELECT key, value FROM props"), ElementsAre("conversion_finished|1"));
}

TEST_F(OlderToAndroid, BadArgumentsGiveTheirCodeAndALogLine) {
  const std::tuple<Job::Text Job::*, Job::Text, int, const char*> cases[] = {
      {&Job::in_folder, "", 1303, "is empty"},
      {&Job::out_folder, std::nullopt, 1303, "is empty"},
      {&Job::resource_folder, "", 1303, "is empty"},
      {&Job::in_folder, folder_.Folder("no backup"), 1308, "Chat database"},
      {&Job::out_folder, folder_ / "none", 1308, "not exists"},
  };
  for (const auto& [field, value, code, line] : cases) {
    const CapturedLog log;
    Job job = job_;
    job.*field = value;
    const JobRun run = RunJob(job);
    EXPECT_EQ(run.code, code);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(run.Progress(), ElementsAre(0));
    EXPECT_THAT(log.text(), HasSubstr(line));
    EXPECT_THAT(Snapshot(out_), IsEmpty());
  }
}

TEST_F(OlderToAndroid, LeavesAnExistingDatabaseUnopened) {
  RunSql(target_, "CREATE TABLE precious(x)");
  const auto before = Snapshot(out_);
  EXPECT_EQ(RunJob(job_).code, 1313);
  EXPECT_EQ(Snapshot(out_), before);

  PutFile(target_, "");
  Convert();
}

TEST_F(OlderToAndroid, ATableThatCannotBeReadFailsTheRunAndLeavesNoDatabase) {
  constexpr size_t kPageSize = 4096;
  AddMessages("ZTEXT", "(1, 'a', 1, 0, 'x')");
  AddItem("a", "ZTITLE", "'x'");
  const std::string sound = ReadFile(source_);

  for (const std::string table : {"ZWACHATSESSION", "ZWAGROUPMEMBER", "ZWAGROUPMEMBERSCHANGE",
                                  "ZWAMESSAGE", "ZWAMESSAGEDATAITEM", "ZWAMEDIAITEM"}) {
    SCOPED_TRACE(table);
    PutFile(source_, sound);
    const int64_t page =
        SelectInt(source_, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    PutFile(source_, std::string(sound).replace((page - 1) * kPageSize, 8, 8, '\xFF'));
    ClearTarget();

    const JobRun run = RunJob(job_);
    EXPECT_EQ(run.code, 1307);
    EXPECT_FALSE(run.text);
    EXPECT_FALSE(fs::exists(target_));
  }

  PutFile(source_, sound);
  Source("DROP TABLE ZWAMESSAGE");
  ClearTarget();
  EXPECT_EQ(RunJob(job_).code, 1304);
}

// The trigger is slipped in at the report after the layout is made, before the transaction.
TEST_F(OlderToAndroid, AnyFailedInsertFailsTheRun) {
  Prepare(Generate({.messages = 100, .is_business = true}));
  Source(
      R"(INSERT INTO ZWAGROUPMEMBERSCHANGE(ZGROUPJID, ZMEMBERJIDS) VALUES ('g', 'a'), ('g', 'a'))");
  for (const std::string table :
       {"jid", "chat_list", "group_participants", "group_participants_history", "labels",
        "labeled_jids", "messages", "messages_quotes", "chat"}) {
    ClearTarget();
    const JobRun run = RunJob(job_, [&](size_t report) {
      if (report != 2) return;
      RunSql(UnfinishedPath(target_), RefusingTrigger("INSERT ON " + table));
    });
    EXPECT_EQ(run.code, 1306) << table;
  }
}

TEST_F(OlderToAndroid, StopsOnRequestAndLetsNoExceptionOut) {
  Prepare(Generate({.messages = 20}));
  for (const size_t report : {1, 3, 4, 15, 32}) {
    ClearTarget();
    EXPECT_EQ(RunJobAndStopAt(job_, report).code, 1315) << report;
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(JobState().load(), kJobIdle);
  }

  char* result = nullptr;
  int length = 0;
  const RestoreProgressManager throwing(
      [](int, const char*, int) { throw std::runtime_error("x"); });
  EXPECT_EQ(WhatsAppiOSToAndroid(in_, out_, in_, "", result, length, throwing), 1314);
}

TEST_F(OlderToAndroid, RunsFromTheHostProgram) {
  Prepare(Generate({.messages = 40, .is_business = true}));
  const HostRun run = RunHost({"older-ios-to-android", "--business", "--in", in_, "--out", out_,
                               "--resources", samples::ResourceFolder()});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_THAT(run.out, HasSubstr("/sdcard/WhatsApp Business/Media/WhatsApp Business "));
  EXPECT_EQ(Messages("_id").size(), 40U);
}

TEST_F(OlderToAndroid, ImportsACallHistoryAndEndsAtTheFirstFailedInsert) {
  Convert();
  CallArchive archive;
  archive.AddCall({{"incoming", true}, {"txBytes", int64_t{5'000'000'000}}}, {kAnn});
  archive.AddCall({{"duration", 61.9}}, {kBen, "stranger@lid", kAnn});
  archive.AddCall({}, {"stranger@lid"});
  archive.Write(folder_ / "calls");
  const older_to_android::AndroidJidIdMap jid_ids = {{kAnn, 1}, {kBen, 9}};
  SQLite3Wrapper android;
  ASSERT_EQ(android.OpenTarget(target_), 0);

  EXPECT_EQ(ConvertCallsLog(folder_ / "none", jid_ids, android), 1308);
  const CapturedLog log;
  EXPECT_EQ(ConvertCallsLog(folder_ / "calls", jid_ids, android), 0);
  EXPECT_THAT(log.text(), HasSubstr("calls with somebody who has no chat: 1"));
  EXPECT_THAT(Rows("SELECT _id, jid_row_id, from_me, duration, bytes_transferred FROM call_log"),
              ElementsAre("1|9|1|61|0", "2|1|0|0|5000000000"));
  EXPECT_THAT(Rows("SELECT call_log_row_id, jid_row_id FROM call_log_participant_v2 ORDER BY _id"),
              ElementsAre("1|9", "1|1"));

  RunSql(target_, R"(CREATE TRIGGER fault BEFORE INSERT ON call_log WHEN new.jid_row_id = 9
                     BEGIN SELECT RAISE(ABORT, 'no room'); END)");
  EXPECT_EQ(ConvertCallsLog(folder_ / "calls", jid_ids, android), 1306);
}

}  // namespace
}  // namespace quendal::test
