#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "backup/BackupDatabase.h"
#include "backup/BackupLayout.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "common/Unicode.h"
#include "samples/IosBackup.h"
#include "samples/SmsBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

using samples::IosBackup;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

// "$" stands for the backup file of a picture.
constexpr char kHistory[] = R"({"SMS_content": [
  {"chat_identifier": "+1'5", "room_name": "Ann's", "content": [
    {"guid": "gone'", "text": "oops", "date": 5, "tag": "deleted"},
    {"guid": "in", "text": "it's \"me\"", "date": 700000000000000001, "service": "SMS",
     "belong_number": "+9", "has_dd_results": 1},
    {"guid": "out", "text": "", "date": "700000000000000003", "is_from_me": "1", "send_status": 4}]},
  {"members": [{"phone_number": "+1"}, {"phone_number": "+2"}], "content": [
    {"guid": "photo", "text": "look", "date": 9, "has_dd_results": 1, "belong_number": "+9",
     "media_info": [
       {"attach_guid": "a", "created_date": 1, "start_date": 2, "media_path": "~/a.jpg",
        "uti": "public.jpeg", "mime_type": "image/jpeg", "transfer_state": 5, "is_outgoing": 6,
        "user_info": "AQ==", "transfer_name": "a.jpg", "total_bytes": 5000000000, "is_sticker": 7,
        "sticker_user_info": "Ag==", "attribution_info": "Aw==", "hide_attachment": 8,
        "ck_sync_state": 9, "ck_server_change_token_blob": "BA==", "ck_record_id": "ck",
        "attach_original_guid": "unused", "sr_ck_record_id": "sr", "sr_ck_sync_state": 10,
        "sr_ck_server_change_token_blob": "BQ==", "attributedBody": "Bg==", "media_backup_path": "$"},
       {"attach_guid": "a", "attributedBody": "Bw==", "media_backup_path": "$.gone"}]},
    {"guid": "short", "date": 10, "media_info": [{"attach_guid": "b", "ck_sync_state": 9}]}]}]})";

constexpr char kTriggers[] = "SELECT sql FROM sqlite_master WHERE type = 'trigger' ORDER BY name";
constexpr char kMessagesInChats[] =
    "SELECT c.chat_identifier, m.guid, message_date = m.date FROM chat_message_join "
    "JOIN chat c ON c.ROWID = chat_id JOIN message m ON m.ROWID = message_id ORDER BY m.ROWID";

// Fails a statement with something other than a constraint.
std::string Breaking(std::string_view event) {
  return Concat("CREATE TRIGGER t BEFORE ", event, " BEGIN SELECT abs(-9223372036854775808); END");
}

class SmsJobTest : public testing::Test {
 protected:
  SmsJobTest() { Build(IosBackup::kTwoLevel); }

  void Build(IosBackup::Layout layout, samples::PhoneMessages on_phone = {}) {
    for (const std::string& folder : {in_, out_, temp_}) Remove(folder);
    IosBackup source(in_, layout);
    IosBackup target(out_, layout);
    samples::AddSmsDatabase(source);
    picture_ = source.AddFile("MediaDomain", "Attachments/a.jpg", "picture");
    manifest_ = source.manifest_path();
    database_ = samples::AddSmsDatabase(target, on_phone);
    out_files_ = target.folder();
    copy_ = GetBackupFilePath(temp_, ios_sms_filename, target.type());
  }

  Job JobFor(std::string_view json = kHistory, const char* version = "17.2") const {
    return {.function = RestoreSms,
            .in_folder = in_,
            .out_folder = out_,
            .temp_folder = temp_,
            .serial = version,
            .input_data = StrUtil::Replace(json, "$", picture_)};
  }

  Lines Rows(const std::string& sql) const { return Select(copy_, sql); }

  static Lines Items(const JobRun& run) {
    Lines items;
    for (const Json::Value& item : run.json["update_item"]) {
      items.push_back(Concat(item["type"].asString(), " ", item["domain"].asString(), "/",
                             item["device_path"].asString(), " ", item["local_path"].asString()));
    }
    return items;
  }

  Lines DatabaseItems() const {
    return {"0 HomeDomain/Library/SMS ", "1 HomeDomain/Library/SMS/sms.db " + copy_,
            "1 HomeDomain/Library/SMS/sms.db-wal " + copy_ + "-wal"};
  }

  // Those of the picture, then those of the database.
  Lines AllItems() const {
    Lines items = {"0 MediaDomain/ ", "0 MediaDomain/Attachments ",
                   "1 MediaDomain/Attachments/a.jpg " + picture_};
    std::ranges::copy(DatabaseItems(), std::back_inserter(items));
    return items;
  }

  TempFolder folder_;
  CapturedLog log_;
  const std::string in_ = folder_ / "in";
  const std::string out_ = folder_ / "out";
  std::string temp_ = folder_ / "temp";
  std::string picture_, manifest_, database_, copy_, out_files_;
};

TEST_F(SmsJobTest, WritesEveryMessageIntoItsChat) {
  const JobRun run = RunJob(JobFor());
  ASSERT_EQ(run.code, QN_OK);
  EXPECT_THAT(run.reports,
              ElementsAre(Report{0, 0, 5}, Report{1, 3, 5}, Report{1, 5, 5}, Report{2, 5, 5}));
  EXPECT_THAT(Rows("SELECT * FROM handle"), ElementsAre("1|+1'5|SMS", "2|+1;+2|SMS"));
  EXPECT_THAT(Rows("SELECT * FROM chat"), ElementsAre("1|SMS;-;+1'5|45|3|+1'5|SMS|Ann's|0|0",
                                                      "2|SMS;-;+1;+2|45|3|+1;+2|SMS||0|0"));
  EXPECT_THAT(Rows("SELECT * FROM chat_handle_join"), ElementsAre("1|1", "2|2"));
  EXPECT_THAT(Rows(kMessagesInChats),
              ElementsAre("+1'5|in|1", "+1'5|out|1", "+1;+2|photo|1", "+1;+2|short|1"));
  EXPECT_THAT(Rows("SELECT * FROM chat_recoverable_message_join"), ElementsAre("1|1|5"));
  EXPECT_THAT(Rows("SELECT * FROM message WHERE guid IN ('in', 'out') ORDER BY ROWID"),
              ElementsAre("2|in|it's \"me\"|0|1|NULL|10|0|SMS|0|700000000000000001|"
                          "700000000000000101|0|1|1|0|0|0|0|0|0|1|0|0|0|0|0|0|0|0|1|0|0|0|+9",
                          "3|out||0|1|NULL|10|0||4|700000000000000003|"
                          "0|0|1|1|0|1|0|0|0|0|0|0|1|0|0|0|0|0|0|1|0|0|0|NULL"));
  EXPECT_EQ(Rows(kTriggers), Select(database_, kTriggers));
  EXPECT_THAT(log_.text(), testing::Not(HasSubstr("failed")));
}

TEST_F(SmsJobTest, WritesAttachments) {
  ASSERT_EQ(RunJob(JobFor()).code, QN_OK);
  EXPECT_THAT(
      Rows("SELECT * FROM attachment"),
      ElementsAre("1|a|1|2|~/a.jpg|public.jpeg|image/jpeg|5|6|x'01'|a.jpg|5000000000|7|"
                  "x'02'|x'03'|8|9|x'04'|ck|a|sr|10|x'05'",
                  "2|b|0|0|||NULL|0|0|NULL||0|0|NULL|NULL|0|NULL|NULL|NULL|b|NULL|NULL|NULL"));
  EXPECT_THAT(Rows("SELECT guid, attachment_id, cache_has_attachments, has_dd_results, "
                   "attributedBody FROM message_attachment_join JOIN message m "
                   "ON m.ROWID = message_id ORDER BY m.ROWID"),
              ElementsAre("photo|1|1|1|x'07'", "short|2|1|0|NULL"));
}

TEST_F(SmsJobTest, ListsTheFilesAndLeavesTheBackupsAloneInEveryLayout) {
  const std::string temp = temp_;
  for (const auto layout : {IosBackup::kFlat, IosBackup::kTwoLevel, IosBackup::kSnapshot}) {
    for (const char* end : {"", "/"}) {
      temp_ = temp + end;
      Build(layout);
      const auto before = std::pair(Snapshot(in_), Snapshot(out_));
      EXPECT_EQ(Items(RunJob(JobFor())), AllItems()) << temp_;
      EXPECT_EQ(std::filesystem::file_size(copy_ + "-wal"), 0);
      EXPECT_EQ(std::pair(Snapshot(in_), Snapshot(out_)), before);
    }
  }
}

// The phone's newest messages, and a conversation that only they belong to, lie only in the log of
// its sms.db, which the backup keeps apart.
TEST_F(SmsJobTest, TheCopyHoldsThePhonesNewestMessagesToo) {
  constexpr int kOnPhone = 250;
  constexpr int kInWal = 60;
  for (const auto layout : {IosBackup::kFlat, IosBackup::kTwoLevel, IosBackup::kSnapshot}) {
    SCOPED_TRACE(layout);
    Build(layout, {.count = kOnPhone, .in_wal = kInWal});
    ASSERT_THAT(Select(database_, "SELECT count(*) FROM message"),
                ElementsAre(std::to_string(kOnPhone - kInWal)));
    const auto before = std::pair(Snapshot(in_), Snapshot(out_));
    const JobRun run = RunJob(JobFor());
    ASSERT_EQ(run.code, QN_OK);
    EXPECT_EQ(std::pair(Snapshot(in_), Snapshot(out_)), before);
    EXPECT_EQ(Items(run), AllItems());
    EXPECT_EQ(std::filesystem::file_size(copy_ + "-wal"), 0);
    EXPECT_EQ(Rows("SELECT count(DISTINCT guid) FROM message WHERE guid LIKE 'phone-%'"),
              Lines{std::to_string(kOnPhone)});
    const int newest = kOnPhone - 1;
    EXPECT_THAT(
        Rows("SELECT c.chat_identifier, m.text, m.date, h.id FROM chat_message_join "
             "JOIN chat c ON c.ROWID = chat_id JOIN message m ON m.ROWID = message_id "
             "JOIN handle h ON h.ROWID = m.handle_id WHERE m.ROWID = " +
             std::to_string(newest + 1)),
        ElementsAre(Concat("+16660000001|", samples::PhoneMessageText(newest), "|",
                           std::to_string(samples::PhoneMessageDate(newest)), "|+16660000001")));

    // The same backup, its log checkpointed by SQLite into the main file and no longer listed.
    const Lines with_wal = Contents(copy_);
    std::filesystem::rename(FindBackupWal(out_files_, {kHomeDomain, "Library/SMS/sms.db"}),
                            database_ + "-wal");
    RunSql(database_, "PRAGMA wal_checkpoint(TRUNCATE)");
    RunSql(BackupManifest(out_files_), "DELETE FROM Files WHERE relativePath LIKE '%-wal'");
    ASSERT_THAT(Select(database_, "SELECT count(*) FROM message"),
                ElementsAre(std::to_string(kOnPhone)));
    Remove(temp_);
    ASSERT_EQ(RunJob(JobFor()).code, QN_OK);
    EXPECT_THAT(Contents(copy_), testing::ElementsAreArray(with_wal));
  }
}

// As a backup taken while the phone writes may leave them: the main file as it was before a
// checkpoint, and the log as the phone went on to write it after that checkpoint.
void LeaveDisagreeingLog(const std::string& database, const std::string& wal,
                         const char* before_checkpoint, const char* after_checkpoint) {
  const std::string main_file = ReadFile(database);
  SQLite3Wrapper db;
  ASSERT_EQ(db.OpenTarget(database, SQLite3Wrapper::kFail), kOk);
  // The phone's triggers call its own functions.
  sqlite3_db_config(db.db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
  sqlite3_db_config(db.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(db.Execute("PRAGMA locking_mode = EXCLUSIVE; PRAGMA wal_autocheckpoint = 0"), kOk);
  ASSERT_EQ(db.Execute(before_checkpoint), kOk);
  ASSERT_EQ(db.Execute("PRAGMA wal_checkpoint(RESTART)"), kOk);
  ASSERT_EQ(db.Execute(after_checkpoint), kOk);
  ASSERT_EQ(db.CloseDB(), SQLITE_OK);
  std::filesystem::rename(database + kWalSuffix, wal);
  PutFile(database, main_file);
}

// What a check of the database, read with its log, answers first.
std::string Check(const std::string& database, const std::string& wal, const char* pragma) {
  SQLite3Wrapper db;
  std::string answer;
  EXPECT_EQ(db.OpenSourceWithWal(database, wal), kOk);
  EXPECT_EQ(db.FirstRow(pragma, {}, [&](const ResultRow& row) { answer = row.at(0).Text(); }), kOk);
  return answer;
}

// Rows that the phone added before the checkpoint, and later ones, lie on pages all over.
constexpr char kAddsEverywhere[] =
    "INSERT INTO message (guid, text, date) SELECT 'later-' || ROWID, text, date FROM message";
constexpr char kAddsAgain[] =
    "INSERT INTO message (guid, text, date) "
    "SELECT 'last-' || ROWID, text, date FROM message WHERE ROWID % 7 = 0";
// A message added before the checkpoint and edited after it: folded, its row is there, but neither
// its guid nor its chat knows it, and every page looks sound.
constexpr char kAddsOne[] =
    "INSERT INTO message (guid, text, date) VALUES ('late', 'a', 1);"
    "INSERT INTO chat_message_join (chat_id, message_id, message_date) "
    "VALUES (1, last_insert_rowid(), 1)";
constexpr char kEditsIt[] = "UPDATE message SET text = 'b' WHERE guid = 'late'";

// SQLite folds such a pair into a malformed database, and a backup's main file may be damaged by
// itself: neither may replace the phone's.
TEST_F(SmsJobTest, RefusesADamagedDatabaseOrAMainFileAndALogThatDoNotAgree) {
  struct Case {
    const char* before_checkpoint;
    const char* after_checkpoint;
    bool pages_look_sound;
  };
  for (const Case& c : {Case{kAddsEverywhere, kAddsAgain, false}, Case{kAddsOne, kEditsIt, true}}) {
    SCOPED_TRACE(c.before_checkpoint);
    Build(IosBackup::kTwoLevel, {.count = 250, .in_wal = 60});
    const std::string wal = FindBackupWal(out_files_, {kHomeDomain, "Library/SMS/sms.db"});
    std::filesystem::rename(wal, database_ + kWalSuffix);
    RunSql(database_, "PRAGMA wal_checkpoint(TRUNCATE)");
    LeaveDisagreeingLog(database_, wal, c.before_checkpoint, c.after_checkpoint);
    samples::RecordFileSize(BackupManifest(out_files_), wal);
    ASSERT_EQ(Check(database_, wal, "PRAGMA quick_check(1)") == "ok", c.pages_look_sound);
    const auto before = Snapshot(out_);

    size_t logged = log_.text().size();
    JobRun run = RunJob(JobFor());
    EXPECT_EQ(run.code, kErrorPrepare);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(log_.text().substr(logged),
                HasSubstr(Concat("The backup's SMS database {", database_, "} and its log {", wal,
                                 "} do not agree")));
    EXPECT_TRUE(std::filesystem::is_empty(GetParentPath(copy_)));
    EXPECT_EQ(Snapshot(out_), before);

    // The same pair folded into the main file, as a phone may have kept it.
    Build(IosBackup::kTwoLevel, {.count = 250});
    LeaveDisagreeingLog(database_, database_ + kWalSuffix, c.before_checkpoint, c.after_checkpoint);
    RunSql(database_, "PRAGMA wal_checkpoint(TRUNCATE)");
    Remove(database_ + kWalSuffix);
    ASSERT_NE(Check(database_, "", "PRAGMA integrity_check(1)"), "ok");
    const auto damaged = Snapshot(out_);
    logged = log_.text().size();
    run = RunJob(JobFor());
    EXPECT_EQ(run.code, kErrorPrepare);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(log_.text().substr(logged),
                HasSubstr(Concat("The phone's SMS database {", database_,
                                 "} in the backup is damaged: make a new backup")));
    EXPECT_TRUE(std::filesystem::is_empty(GetParentPath(copy_)));
    EXPECT_EQ(Snapshot(out_), damaged);
  }
}

// A host that cuts a text inside an emoji writes the half pair that is left as an escape of its
// own, and texts from elsewhere hold broken bytes. Every text that the phone reads is valid UTF-8.
TEST_F(SmsJobTest, StoresEveryTextAsValidUtf8AndValidTextAsItIs) {
  const std::string broken = "a\xFF\xED\xA0\x80z\xC3";
  const std::string json =
      Concat(R"({"SMS_content": [{"chat_identifier": "+1\ud83d", "room_name": ")", broken,
             R"(", "content": [{"guid": "cut", "text": "Haha \ud83d", "date": 1},
        {"guid": "low", "text": "\udc00x\uD83D\ud83d\ude00\\ud83d\"", "date": 2},
        {"guid": "high", "text": "\ud83d\ud83d\u0041\ud83d", "date": 3},
        {"guid": "raw", "text": ")",
             broken, R"(", "belong_number": ")", broken, R"(", "date": 4}]}]})");
  const JobRun run = RunJob(JobFor(json));
  ASSERT_EQ(run.code, QN_OK);
  EXPECT_THAT(InvalidTexts(copy_), IsEmpty());
  EXPECT_THAT(Rows("SELECT guid, text FROM message ORDER BY ROWID"),
              ElementsAre("cut|Haha \uFFFD", "low|\uFFFDx\uFFFD\U0001F600\\ud83d\"",
                          "high|\uFFFD\uFFFDA\uFFFD", "raw|" + ValidUtf8(broken)));
  EXPECT_THAT(Rows("SELECT destination_caller_id FROM message WHERE guid = 'raw'"),
              ElementsAre(ValidUtf8(broken)));
  EXPECT_THAT(Rows("SELECT chat_identifier, display_name FROM chat"),
              ElementsAre(Concat("+1\uFFFD|", ValidUtf8(broken))));
  EXPECT_THAT(Rows("SELECT id FROM handle"), ElementsAre("+1\uFFFD"));
}

TEST_F(SmsJobTest, ListsTheDatabaseEvenIfTheManifestListsNoAttachment) {
  RunSql(manifest_, "DELETE FROM Files WHERE domain = 'MediaDomain'");
  EXPECT_EQ(Items(RunJob(JobFor())), DatabaseItems());
}

TEST_F(SmsJobTest, ASecondRestoreAddsOnlyWhatIsNew) {
  ASSERT_EQ(RunJob(JobFor()).code, QN_OK);
  std::filesystem::rename(copy_, database_);
  RunSql(database_, "UPDATE handle SET service = 'iMessage'");
  ASSERT_EQ(RunJob(JobFor(StrUtil::Replace(kHistory, "\"out\"", "\"new\""))).code, QN_OK);
  EXPECT_THAT(Rows(kMessagesInChats), ElementsAre("+1'5|in|1", "+1'5|out|1", "+1;+2|photo|1",
                                                  "+1;+2|short|1", "+1'5|new|1"));
  for (const std::string table : {"handle", "chat", "attachment", "chat_handle_join",
                                  "chat_recoverable_message_join", "message_attachment_join"}) {
    EXPECT_EQ(Rows("SELECT * FROM " + table), Select(database_, "SELECT * FROM " + table));
  }
  EXPECT_THAT(log_.text(), HasSubstr("1 of 5 messages added"));
  EXPECT_THAT(log_.text(), HasSubstr("has already or refuses: 4"));
  EXPECT_THAT(log_.text(), HasSubstr("Sqlite insert failed, error message: UNIQUE constraint"));
}

TEST_F(SmsJobTest, LeavesOutWhatAnOldBackupCannotHoldAndSaysSo) {
  Remove(manifest_);
  RunSql(database_, "DROP TABLE chat_recoverable_message_join");
  EXPECT_EQ(Items(RunJob(JobFor())), DatabaseItems());
  EXPECT_THAT(Rows("SELECT guid FROM message ORDER BY ROWID"), ElementsAre("in", "out"));
  EXPECT_THAT(Rows("SELECT chat_identifier FROM chat"), ElementsAre("+1'5"));
  EXPECT_THAT(log_.text(), HasSubstr("the database keeps no list: 1"));
  EXPECT_THAT(log_.text(), HasSubstr("for want of a Manifest.db: 2"));
}

TEST_F(SmsJobTest, CountsTheRestOfWhatItPassesOverInOneWarning) {
  RunSql(database_, "INSERT INTO attachment (guid, original_guid) VALUES ('other', 'b')");
  const std::string json = StrUtil::Replace(kHistory, R"({"guid": "out")", R"(7, {"guid": "out")");
  ASSERT_EQ(RunJob(JobFor(json)).code, QN_OK);
  EXPECT_THAT(log_.text(),
              HasSubstr("Not carried over: attachments that the database refuses: 1; "
                        "attachments' files that are missing or not in Manifest.db: 2; "
                        "messages that are no JSON objects: 1\n"));
}

TEST_F(SmsJobTest, DoesWithoutTheNewerColumns) {
  for (const char* change : {"'destination_caller_id', 'x'", "'sr_ck_record_id', 'x'"}) {
    Build(IosBackup::kFlat);
    RunSql(database_, Concat("PRAGMA writable_schema = ON; ",
                             "UPDATE sqlite_master SET sql = replace(sql, ", change, ")"));
    ASSERT_EQ(RunJob(JobFor()).code, QN_OK) << change;
    EXPECT_THAT(Rows("SELECT guid, ck_record_id FROM attachment"), ElementsAre("a|NULL", "b|NULL"));
  }
}

TEST_F(SmsJobTest, ChatGuidsFollowTheIosVersion) {
  for (const auto& [version, prefix] : {std::pair("26.0", "any"), std::pair("25.1", "SMS"),
                                        std::pair("9", "SMS"), std::pair("26", "any")}) {
    Remove(temp_);
    ASSERT_EQ(RunJob(JobFor(R"({"SMS_content": [{"content": [{}]}]})", version)).code, QN_OK);
    EXPECT_THAT(Rows("SELECT guid FROM chat"), ElementsAre(Concat(prefix, ";-;unknow"))) << version;
  }
}

TEST_F(SmsJobTest, RefusesAVersionThatDoesNotBeginWithANumber) {
  for (const char* version : {"x", "v26", " 26.1", "iOS 17"}) {
    Remove(temp_);
    const JobRun run = RunJob(JobFor(kHistory, version));
    EXPECT_EQ(run.code, QN_ERROR_ARGUMENT) << version;
    EXPECT_FALSE(run.text);
    EXPECT_FALSE(CheckIsFileExist(temp_));
  }
  EXPECT_THAT(log_.text(), HasSubstr("The iOS version {x} does not begin with a number"));
}

TEST_F(SmsJobTest, GivesMissingGuidsFreshOnes) {
  const JobRun run = RunJob(JobFor(R"({"SMS_content": [{"content": [
      {"text": "one", "media_info": [{"media_path": "1"}, {"media_path": "2"}]},
      {"text": "two"}, {"text": "three", "tag": "deleted"}]}]})"));
  ASSERT_EQ(run.code, QN_OK);
  EXPECT_THAT(Rows("SELECT text FROM message WHERE length(guid) = 36 AND guid = upper(guid)"),
              ElementsAre("one", "two", "three"));
  EXPECT_THAT(Rows("SELECT filename FROM attachment WHERE guid = original_guid AND guid <> ''"),
              ElementsAre("1", "2"));
  EXPECT_THAT(Rows("SELECT message_id FROM chat_recoverable_message_join"), ElementsAre("3"));
}

TEST_F(SmsJobTest, ReadsValuesOfTheWrongTypeAsAbsent) {
  const JobRun run = RunJob(JobFor(R"({"SMS_content": [7, {"content": {}},
      {"chat_identifier": 155, "room_name": [], "content": ["no message",
        {"text": 42, "date": {}, "is_from_me": true, "media_info": [3]},
        {"text": false, "date": 9223372036854775807, "is_from_me": "true", "media_info": "x"},
        {"text": {}, "date": "soon", "is_from_me": 1}]}]})"));
  ASSERT_EQ(run.code, QN_OK);
  EXPECT_THAT(Rows("SELECT text, date_read, is_from_me FROM message"),
              ElementsAre("42|100|0", "|9223372036854775807|0", "|0|1"));
  EXPECT_THAT(Rows("SELECT chat_identifier, display_name FROM chat"), ElementsAre("155|"));
  EXPECT_THAT(Rows("SELECT * FROM attachment"), IsEmpty());
}

TEST_F(SmsJobTest, RunsNothingThatFollowsTheTriggerInItsText) {
  const Lines triggers = Select(database_, kTriggers);
  RunSql(database_,
         "PRAGMA writable_schema = ON; UPDATE sqlite_master "
         "SET sql = sql || '; DELETE FROM handle' WHERE name = 'verify_chat_insert'");
  ASSERT_EQ(RunJob(JobFor()).code, QN_OK);
  EXPECT_EQ(SelectInt(copy_, "SELECT count(*) FROM handle"), 2);
  EXPECT_EQ(Rows(kTriggers), triggers);
}

TEST_F(SmsJobTest, GoesOnAfterARowThatATriggerRefuses) {
  RunSql(database_,
         "CREATE TRIGGER a BEFORE INSERT ON chat WHEN NEW.display_name <> '' "
         "BEGIN SELECT RAISE(ABORT, 'no'); END; "
         "CREATE TRIGGER b BEFORE INSERT ON message WHEN NEW.guid = 'photo' "
         "BEGIN SELECT RAISE(IGNORE); END; " +
             RefusingTrigger("UPDATE ON message"));
  ASSERT_EQ(RunJob(JobFor()).code, QN_OK);
  EXPECT_THAT(Rows(kMessagesInChats), ElementsAre("+1;+2|short|1"));
  EXPECT_THAT(Rows("SELECT * FROM message_attachment_join"), ElementsAre("1|1"));
  EXPECT_THAT(log_.text(), HasSubstr("whose chat the database refuses: 3"));
}

TEST_F(SmsJobTest, AFailureGivesItsCodeAndLeavesNoCopy) {
  struct Case {
    std::string damage;
    int code;
    const char* json = kHistory;
  };
  std::vector<Case> cases = {
      {"", kErrorParseJson, "{"},
      {"", kErrorParseJson, "[]"},
      {"DROP TABLE message", kErrorQuery},
      {"DROP TABLE chat_handle_join", kErrorPrepare},
      {"CREATE TRIGGER t AFTER INSERT ON message BEGIN SELECT on_the_phone(); END", kErrorPrepare},
      {"CREATE TRIGGER t AFTER INSERT ON attachment BEGIN SELECT RAISE(ROLLBACK, ''); END",
       kErrorWrite},
      {Breaking("UPDATE OF cache_has_attachments ON message"), kErrorUpdate},
      {Breaking("UPDATE OF attributedBody ON message"), kErrorUpdate},
  };
  for (const char* table :
       {"handle", "chat", "message", "attachment", "chat_handle_join", "chat_message_join",
        "message_attachment_join", "chat_recoverable_message_join"}) {
    cases.push_back({Breaking(Concat("INSERT ON ", table)), kErrorWrite});
  }
  const std::string sound = ReadFile(database_);
  for (const Case& c : cases) {
    PutFile(database_, sound);
    RunSql(database_, c.damage);
    const JobRun run = RunJob(JobFor(c.json));
    EXPECT_EQ(run.code, c.code) << c.damage;
    EXPECT_FALSE(run.text);
    EXPECT_TRUE(std::filesystem::is_empty(GetParentPath(copy_)));
  }
  PutFile(database_, sound);
  PutFile(manifest_, "This is not a database.");
  EXPECT_EQ(RunJob(JobFor()).code, kErrorPrepare);
  EXPECT_TRUE(std::filesystem::is_empty(GetParentPath(copy_)));
}

TEST_F(SmsJobTest, NeverTouchesWhatLiesAtTheCopysPlace) {
  for (const std::string& path : {copy_, copy_ + "-wal"}) {
    PutFile(path, "another phone's");
    EXPECT_EQ(RunJob(JobFor()).code, kErrorException);
    EXPECT_EQ(ReadFile(path), "another phone's");
    Remove(path);
  }
  const auto backup = Snapshot(out_);
  Job job = JobFor();
  job.temp_folder = out_;
  EXPECT_EQ(RunJob(job).code, kErrorArgument);
  job.temp_folder = database_ + "/temp";
  EXPECT_EQ(RunJob(job).code, kErrorArgument);
  const std::string file = temp_ + "-file";
  PutFile(file, "");
  job.temp_folder = file + "/temp";
  EXPECT_EQ(RunJob(job).code, kErrorCreateFolder);
  EXPECT_EQ(Snapshot(out_), backup);
}

TEST_F(SmsJobTest, KeepsAWalThatIsThereAndFailsWithoutOne) {
  const std::string wal = copy_ + "-wal";
  const auto run_and_after_closing = [&](auto&& act) {
    constexpr size_t kLastReport = 2;
    Remove(temp_);
    return RunJob(JobFor("{}"),
                  [&](size_t report) {
                    if (report == kLastReport) act();
                  })
        .code;
  };
  EXPECT_EQ(run_and_after_closing([&] { PutFile(wal, "kept"); }), QN_OK);
  EXPECT_EQ(ReadFile(wal), "kept");
  // A link is no WAL, and nothing is written through it.
  EXPECT_EQ(run_and_after_closing([&] { std::filesystem::create_symlink("no/where", wal); }),
            QN_OK);
  EXPECT_FALSE(std::filesystem::is_symlink(wal));
  EXPECT_EQ(ReadFile(wal), "");
  EXPECT_EQ(run_and_after_closing([&] { std::filesystem::create_symlink(database_, wal); }), QN_OK);
  EXPECT_FALSE(std::filesystem::is_symlink(wal));
  EXPECT_EQ(ReadFile(wal), "");
  // Where nothing can be created.
  EXPECT_EQ(run_and_after_closing([&] {
              Remove(GetParentPath(copy_));
              PutFile(GetParentPath(copy_), "");
            }),
            kErrorCreateWal);
}

TEST_F(SmsJobTest, DoesNothingWhenABackupHasNoSmsDatabase) {
  for (const auto folder : {&Job::in_folder, &Job::out_folder}) {
    Job job = JobFor();
    job.*folder = folder_.Folder("empty");
    const JobRun run = RunJob(job);
    EXPECT_EQ(run.code, QN_OK);
    EXPECT_FALSE(run.text);
    EXPECT_FALSE(CheckIsFileExist(temp_));
  }
}

TEST_F(SmsJobTest, RunsFromTheHostProgram) {
  PutFile(folder_ / "sms.json", kHistory);
  const HostRun run = RunHost({"restore-sms", "--in", in_, "--out", out_, "--temp", temp_,
                               "--ios-version", "26.1", "--conversations", folder_ / "sms.json"});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("Library/SMS/sms.db-wal"));
  EXPECT_THAT(Rows("SELECT guid FROM chat WHERE ROWID = 1"), ElementsAre("any;-;+1'5"));
}

}  // namespace
}  // namespace quendal::test
