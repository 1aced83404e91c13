/*
 * Converts generated iOS backups to Android's msgstore.db and compares the result with the History
 * that each backup was written from. A test first calls Prepare or PrepareWithWal, which set the
 * history, the chat store's path and the job's function. It may then change the backup by SQL or
 * by bytes, and runs the job. The Expect helpers read the target back and hold it against
 * history_, so they need both steps done. Tests that run the job again in the same folder clear
 * the target in between.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "backup/BackupDatabase.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "interface/OlderCalls.h"
#include "samples/Database.h"
#include "samples/whatsapp/Content.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Jobs.h"
#include "tests/support/Transcript.h"
#include "whatsapp/ios/CallStoreSchema.h"
#include "whatsapp/model/Edition.h"
#include "whatsapp/older/to_android/WhatsAppiOSToAndroid.h"

namespace quendal::test {
namespace {

using samples::IosBackup;
using namespace samples::whatsapp;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// The same number decides how many messages PrepareWithWal leaves in the log and how many
// WithoutNewest cuts off, so the two stay in step.
constexpr size_t kNewest = 25;

// The history as the main file holds it when the log is passed over.
History WithoutNewest(History history) {
  // The new list is a size and a function from index to message. The function captures its own
  // copy of the old list, since history.messages is overwritten by this very assignment. Of 100
  // messages, indexes 0 to 74 remain. Fewer than 25 would make the unsigned subtraction wrap, so
  // callers need at least that many.
  const Messages all = history.messages;
  history.messages = Messages(all.size() - kNewest, [=](size_t i) { return all[i]; });
  return history;
}

class IosToAndroid : public testing::Test {
 protected:
  // Call it before running the job. The history is moved into history_ first and written from
  // there, because the parameter is empty of use after the move. The job's function is replaced
  // only for a business history; otherwise the one already set stays.
  void Prepare(History history, IosBackup::Layout layout = IosBackup::kTwoLevel) {
    history_ = std::move(history);
    source_ = WriteIosBackup(history_, in_, layout);
    if (history_.is_business) job_.function = RestoreWhatsAppBusiness;
  }

  // As a phone leaves its stores when it has not checkpointed: the newest messages and label only
  // in the backup's own "-wal" of each.
  void PrepareWithWal(History history, IosBackup::Layout layout = IosBackup::kTwoLevel) {
    history_ = std::move(history);
    source_ = WriteIosBackupWithWal(history_, in_, kNewest, layout);
    if (history_.is_business) job_.function = RestoreWhatsAppBusiness;
    // The snapshot layout keeps its files one folder deeper, so the log has to be looked for
    // there.
    const std::string folder =
        layout == IosBackup::kSnapshot ? JoinPath(in_, kSnapshotFolder) : in_;
    wal_ = FindBackupWal(folder, {EditionOf(history_.is_business).domain, kIosChatStorePath});
    // With an empty log the newest rows would not be in it, and a test of the log would prove
    // nothing.
    ASSERT_FALSE(ReadFile(wal_).empty());
  }

  // The job fails with 1301 when msgstore.db already exists, so a second run needs an empty
  // folder.
  void ClearTarget() {
    Remove(out_);
    Mkdir(out_);
  }

  // The argument is pasted after FROM, so it can carry a WHERE clause as well as a table's name.
  int64_t Count(const std::string& rows) {
    return SelectInt(target_, "SELECT count(*) FROM " + rows);
  }

  // The predicate's bool is added as 0 or 1, which gives the expected number of rows from the
  // history itself and not from a fixed figure.
  template <class Predicate>
  int64_t CountMessages(Predicate counts) {
    int64_t count = 0;
    for (size_t i = 0; i < history_.messages.size(); ++i) count += counts(history_.messages[i]);
    return count;
  }

  void ExpectEveryMessage() {
    EXPECT_TRUE(SameMessages(ReadAndroidTranscript(target_), TranscriptOf(history_)));
  }

  // Each file is listed with its bytes, for the place that its message's row names.
  void ExpectEveryFile(const Json::Value& list) {
    // The job lists full paths on the phone while file_path in the row is relative to this folder,
    // so the edition's root is put in front before the two are compared.
    const std::string root =
        history_.is_business ? "/sdcard/WhatsApp Business/" : "/sdcard/WhatsApp/";
    // Keyed by destination, the files compare equal in whatever order the job lists them.
    std::map<std::string, std::string> listed, expected;
    for (const Json::Value& file : list) {
      listed[file["destination_path"].asString()] = ReadFile(file["local_path"].asString());
    }
    for (size_t i = 0; i < history_.messages.size(); ++i) {
      const auto file = AttachmentOf(history_.messages[i]);
      if (!file) continue;
      const Lines path =
          Select(target_, "SELECT file_path FROM message_media WHERE message_row_id = " +
                              std::to_string(RowIdAt(i)));
      // A message with an attachment but no media row makes at() throw, so the gap cannot go
      // unnoticed.
      expected[root + path.at(0)] = file->bytes;
    }
    EXPECT_EQ(listed, expected);
    // Two entries for one destination would fall together in the map, so the length of the list is
    // compared too.
    EXPECT_EQ(list.size(), expected.size());
  }

  // The tables are looked up in the schema by their column, so a message table added later is
  // checked without a change here. A NULL reference is not counted, since NULL NOT IN (...) is not
  // true in SQL.
  void ExpectNothingDangles() {
    for (const std::string& table : Select(target_, R"(
             SELECT t.name FROM sqlite_master t, pragma_table_info(t.name) c
             WHERE t.type = 'table' AND c.name = 'message_row_id' AND t.name LIKE 'message%')")) {
      EXPECT_EQ(Count(table + " WHERE message_row_id NOT IN (SELECT _id FROM message)"), 0)
          << table;
    }
    EXPECT_EQ(Count("message_call_log WHERE call_log_row_id NOT IN (SELECT _id FROM call_log)"), 0);
    EXPECT_EQ(Count("group_participant_user WHERE user_jid_row_id NOT IN (SELECT _id FROM jid)"),
              0);
  }

  // Overwrites the first page of a table, so that it can be named in a query but not read.
  void Damage(const std::string& table) {
    // SQLite numbers pages from 1, so page 5 of 4096 bytes starts at byte 16384. Only the table's
    // root page is overwritten: the schema, which starts on page 1, stays readable, and a query on
    // the table fails when it reads rows, not when it is prepared.
    const int64_t page_size = SelectInt(source_, "PRAGMA page_size");
    const int64_t page =
        SelectInt(source_, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    std::string bytes = ReadFile(source_);
    PutFile(source_, bytes.replace((page - 1) * page_size, page_size, page_size, '\xFF'));
  }

  // Members are initialised in the order of their declaration, so this one must stay above the
  // paths built from it, and those above job_.
  TempFolder folder_;
  const std::string in_ = folder_ / "in";
  const std::string out_ = folder_.Folder("out");
  const std::string target_ = out_ + "/msgstore.db";
  History history_;
  std::string source_;
  // Filled by PrepareWithWal alone; after Prepare it is empty.
  std::string wal_;
  Job job_ = {.function = RestoreWhatsApp,
              .type = QN_IOS_TO_ANDROID,
              .resource_folder = samples::ResourceFolder(),
              .in_folder = in_,
              .out_folder = out_,
              .adb_folder = ""};
};

class IosToAndroidFrom : public IosToAndroid,
                         public testing::WithParamInterface<std::tuple<IosBackup::Layout, bool>> {};

TEST_P(IosToAndroidFrom, CarriesTheWholeHistoryAndLeavesTheBackupAlone) {
  const auto [layout, is_business] = GetParam();
  Prepare(Generate({.is_business = is_business}), layout);
  // Taken after the backup is written and before the job runs, so that a difference later can only
  // come from the run.
  const auto before = Snapshot(in_);

  const JobRun run = RunJob(job_);
  ASSERT_EQ(run.code, 0);
  EXPECT_EQ(Snapshot(in_), before);
  // One file alone also means that no "-wal", "-shm" or unfinished copy stays behind.
  EXPECT_THAT(Snapshot(out_), ElementsAre(testing::Key("msgstore.db")));
  // Bytes 18 and 19 are the header's write and read versions, both 2 in WAL mode and 1 with a
  // rollback journal.
  EXPECT_EQ(ReadFile(target_).substr(18, 2), "\2\2") << "the header's mark of WAL mode";

  ExpectEveryMessage();
  ExpectEveryFile(run.json["media_restore"]);
  ExpectNothingDangles();
  EXPECT_EQ(Count("chat"), history_.chats.size());
  EXPECT_EQ(Count("message_quoted"), CountMessages([](auto m) { return m.reply_to.has_value(); }));
  EXPECT_EQ(Count("call_log"), CountMessages([](auto m) { return m.kind == Kind::kCall; }));
  EXPECT_THAT(Select(target_, "SELECT key FROM props"), ElementsAre("conversion_finished"));
  if (is_business) {
    // The join drops a label that no chat carries, so a label whose links were lost would be
    // absent here instead of showing a count of 0.
    EXPECT_THAT(Select(target_,
                       "SELECT label_name, count(*) FROM labels l JOIN labeled_jid "
                       "ON label_id = l._id GROUP BY l._id"),
                ElementsAre("New customer|3", "Payé|2", "Follow up ⏰|2"));
  }
}

// Three pairs instead of all six: each layout runs once, and both editions occur.
INSTANTIATE_TEST_SUITE_P(EachLayout, IosToAndroidFrom,
                         testing::Values(std::tuple(IosBackup::kFlat, false),
                                         std::tuple(IosBackup::kTwoLevel, true),
                                         std::tuple(IosBackup::kSnapshot, true)));

TEST_P(IosToAndroidFrom, ReadsTheNewestRowsFromTheBackupsOwnWal) {
  const auto [layout, is_business] = GetParam();
  // The chat store's main file lacks the newest 25 messages here, so a converter that ignored the
  // log would fail the comparison with the whole history below.
  PrepareWithWal(WithNewestChat(Generate({.is_business = is_business}), kNewest), layout);
  const auto before = Snapshot(in_);

  const CapturedLog log;
  ASSERT_EQ(RunJob(job_).code, 0);
  EXPECT_EQ(Snapshot(in_), before);
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("Not carried over")));
  ExpectEveryMessage();
  EXPECT_EQ(Count("chat"), history_.chats.size());
  if (is_business) {
    EXPECT_THAT(Select(target_,
                       "SELECT label_name, count(*) FROM labels l JOIN labeled_jid "
                       "ON label_id = l._id GROUP BY l._id"),
                ElementsAre("New customer|3", "Payé|2", "Follow up ⏰|2"));
  }
}

// A log that is whole but not valid, the phone passes over too.
TEST_F(IosToAndroid, PassesOverAWalThatIsNotValidAndLeavesItAlone) {
  // Both damages keep the log's length and spoil its content. The first overwrites the four bytes
  // of the magic number. The second is a fixed sequence, 0, 138, 25 and so on, so a failure can be
  // repeated.
  const std::vector<std::pair<const char*, std::function<std::string(std::string)>>> kDamages = {
      {"wrong header", [](std::string log) { return log.replace(0, 4, "WAL!"); }},
      {"random bytes",
       [](std::string log) {
         for (size_t i = 0; i < log.size(); ++i) log[i] = static_cast<char>(i * 7919 % 251);
         return log;
       }},
  };
  for (const auto& [damage, damaged] : kDamages) {
    SCOPED_TRACE(damage);
    // The backup is written anew in each round, so that the second damage does not meet remains of
    // the first.
    Remove(in_);
    ClearTarget();
    PrepareWithWal(WithNewestChat(Generate(), kNewest));
    PutFile(wal_, damaged(ReadFile(wal_)));
    const auto before = Snapshot(in_);

    ASSERT_EQ(RunJob(job_).code, 0);
    EXPECT_EQ(Snapshot(in_), before);
    // The expected history is what the main file holds by itself: the job must succeed without the
    // 25 messages, not fail and not take rows from the damaged log.
    EXPECT_TRUE(
        SameMessages(ReadAndroidTranscript(target_), TranscriptOf(WithoutNewest(history_))));
  }
}

// Calls are carried by their call messages alone, so both converters count a call that only the
// call history keeps. It has a message when both share the call id, or else the direction and the
// second; the store of an older app, as of iOS 15, keeps no call ids.
class IosToAndroidCalls : public IosToAndroid,
                          public testing::WithParamInterface<std::tuple<bool, bool>> {};

TEST_P(IosToAndroidCalls, CountsTheCallsThatOnlyTheCallHistoryKeeps) {
  const auto [older, with_ids] = GetParam();
  // Prepare keeps this choice unless the history is a business one.
  if (older) job_.function = CallOlderIosToAndroid<WhatsAppiOSToAndroid>;
  Prepare(Generate());
  // quote() turns the key into an SQL literal, so the row reads as three values that can be pasted
  // into VALUES below. Without any call message, at() throws.
  const std::string call = Select(source_,
                                  "SELECT quote(ZSTANZAID) || ', ' || ZMESSAGEDATE || ', ' || "
                                  "ZISFROMME FROM ZWAMESSAGE WHERE ZMESSAGETYPE = 59 LIMIT 1")
                               .at(0);
  // A call of each kind, beside the call message m.
  const std::string calls =
      "CREATE TEMP TABLE m(id, time, from_me); INSERT INTO m VALUES (" + call + ");" + R"(
      INSERT INTO ZWAAGGREGATECALLEVENT (Z_PK, ZINCOMING) SELECT 1, 1 - from_me FROM m
          UNION ALL SELECT 2, from_me FROM m;
      INSERT INTO ZWACDCALLEVENT (Z1CALLEVENTS, ZCALLIDSTRING, ZDATE)
          SELECT 2, id, 0 FROM m                      -- the message's by its id
          UNION ALL SELECT 1, 'C1', time + 0.5 FROM m -- the message's by time and direction
          UNION ALL SELECT 2, 'C2', time FROM m       -- the other direction
          UNION ALL SELECT 1, 'C3', time + 2 FROM m   -- too late
          UNION ALL SELECT NULL, NULL, 5;             -- no message near, only in the log)";
  samples::IosBackup backup(in_);
  const std::string store = backup.List(kWhatsAppDomain, kIosCallHistoryStorePath);
  samples::WriteDatabase(store, CallStoreSchema(), [&](SQLite3Wrapper& db) {
    RETURN_IF_ERROR(db.Execute(calls));
    // The column is dropped after the inserts, so that one script serves both kinds of store.
    return with_ids ? kOk : db.Execute("ALTER TABLE ZWACDCALLEVENT DROP COLUMN ZCALLIDSTRING");
  });
  // This row is kept in the call history's log alone. A converter that read just the main file
  // would count one call fewer, 2 with ids or 3 without.
  const samples::TableRows only_in_log[] = {{"ZWACDCALLEVENT", "ZDATE = 5"}};
  backup.LeaveInWal(kWhatsAppDomain, kIosCallHistoryStorePath, only_in_log);
  const auto before = Snapshot(in_);
  {
    // The block ends this capture before the second run starts its own.
    const CapturedLog log;
    // With ids, the first call matches by id despite its other direction and its date of 0, and C1
    // matches by direction and time. C2, C3 and the call without an id remain, which makes 3.
    ASSERT_EQ(RunJob(job_).code, 0);
    // Without ids, the first is a call at another time.
    EXPECT_THAT(log.text(), HasSubstr("calls of the call history without a call message: " +
                                      std::to_string(with_ids ? 3 : 4)));
  }
  EXPECT_EQ(Snapshot(in_), before);
  if (!older) {
    // The calls without a message are counted in the log but get no row, so the table has just the
    // calls of the messages.
    EXPECT_EQ(Count("call_log"), CountMessages([](auto m) { return m.kind == Kind::kCall; }));
  }

  ClearTarget();
  // The file now exists but is no database. A call history that cannot be read is reported, and
  // the conversion still succeeds.
  PutFile(store, std::string(4096, 'x'));
  const CapturedLog log;
  ASSERT_EQ(RunJob(job_).code, 0);
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: call histories that cannot be read: 1"));
  if (!older) ExpectEveryMessage();
}

INSTANTIATE_TEST_SUITE_P(BothConverters, IosToAndroidCalls,
                         testing::Combine(testing::Bool(), testing::Bool()), [](const auto& info) {
                           // The name joins both parameters, as in "OlderWithCallIds", and uses
                           // letters alone because GoogleTest does not accept spaces or dashes in
                           // it.
                           return std::string(std::get<0>(info.param) ? "Older" : "Main") +
                                  (std::get<1>(info.param) ? "WithCallIds" : "WithoutCallIds");
                         });

TEST_F(IosToAndroid, GoesOnOverSeveralPages) {
  // No messages but two chats, because the inserted rows refer to chat keys 1 and 2.
  Prepare(Generate({.messages = 0, .chats = 2}));
  RunSql(source_, R"(
      WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100010)
      INSERT INTO ZWAMESSAGE (Z_PK, ZCHATSESSION, ZSORT, ZSTANZAID, ZTEXT, ZMESSAGEDATE)
      SELECT 2 * i, 1 + i % 2, i, 'K' || i, 'Text ' || i, i FROM n;
      INSERT INTO ZWAMEDIAITEM (ZMESSAGE, ZMETADATA)
      VALUES (2, CAST(x'2A07' || 'K100009' AS BLOB)), (200020, CAST(x'2A02' || 'K2' AS BLOB)))");

  const CapturedLog log;
  // A hundred thousand reports would only slow the test down.
  ASSERT_EQ(samples::JobCall(job_).Run(), 0);
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("Not carried over")));
  EXPECT_EQ(Count("message"), 100'010);
  // Row i = 3 has key 6, sort 3, "Text 3" and chat 2. All of it is checked within one row, so a
  // row that was skipped, doubled or mixed up with its neighbour lowers the count.
  EXPECT_EQ(Count("message WHERE _id = 2 * sort_id AND text_data = 'Text ' || sort_id "
                  "AND chat_row_id = 1 + sort_id % 2"),
            100'010);
  // The first message, key 2, quotes the last but one, and the last, key 200020, quotes the
  // second. The replies thus reach across nearly the whole history in both directions.
  EXPECT_THAT(Select(target_, "SELECT message_row_id, text_data FROM message_quoted ORDER BY 1"),
              ElementsAre("2|Text 100009", "200020|Text 2"));
}

TEST_F(IosToAndroid, ProgressRisesThroughItsStages) {
  Prepare(Generate({.messages = 1}));
  // The exact list is expected, so a stage added to the converter or moved within it needs a
  // change here too.
  EXPECT_THAT(RunJob(job_).Progress(),
              ElementsAre(1, 2, 3, 10, 13, 14, 15, 55, 95, 96, 97, 98, 99, 100));
}

TEST_F(IosToAndroid, StopsAfterAnyReportButTheLast) {
  Prepare(Generate({.messages = 2}));
  // A full run first tells how many reports there are. The loop then stops at each one except the
  // last, and the equal count below shows that nothing is reported after the stop.
  const size_t reports = RunJob(job_).reports.size();
  for (size_t report = 1; report < reports; ++report) {
    ClearTarget();
    const JobRun run = RunJobAndStopAt(job_, report);
    EXPECT_EQ(run.code, 1315) << report;
    EXPECT_EQ(run.reports.size(), report);
    EXPECT_FALSE(run.text);
  }
}

TEST_F(IosToAndroid, MarksEmptyTextsAndStoresTheLinkedIds) {
  Prepare({.chats = {{"1@s.whatsapp.net"}, {"2@s.whatsapp.net"}},
           .messages = {{.key_id = "A", .text = ""}, {.key_id = "B", .text = "Hello"}}});
  // The second identifier has a quote mark, to show that it survives the way into the JSON. It is
  // not a "@lid" address, so it appears in the props but not in jid_map.
  RunSql(source_, R"(UPDATE ZWACHATSESSION SET ZCONTACTIDENTIFIER = '9@lid' WHERE Z_PK = 1;
                     UPDATE ZWACHATSESSION SET ZCONTACTIDENTIFIER = 'O''Neill' WHERE Z_PK = 2)");

  const JobRun run = RunJob(job_);
  ASSERT_EQ(run.code, 0);
  // Reading an absent key of a constant Json::Value also gives null, so isMember is needed to tell
  // a null entry from a missing one.
  EXPECT_TRUE(run.json.isMember("media_restore") && run.json["media_restore"].isNull());
  EXPECT_THAT(Select(target_, "SELECT key_id, message_type, view_mode, origin FROM message"),
              ElementsAre("A|15|8|1", StartsWith("B|0|")));
  EXPECT_THAT(Select(target_, "SELECT key, value FROM props"),
              ElementsAre("contact_identifier_to_chat_jid_map|"
                          R"({"9@lid":"1@s.whatsapp.net","O'Neill":"2@s.whatsapp.net"})",
                          "conversion_finished|1"));
  EXPECT_THAT(Select(target_,
                     "SELECT l.raw_string, j.raw_string FROM jid_map "
                     "JOIN jid l ON l._id = lid_row_id JOIN jid j ON j._id = jid_row_id"),
              ElementsAre("9@lid|1@s.whatsapp.net"));
}

TEST_F(IosToAndroid, ReadsATextStoredAsABlob) {
  Prepare({.chats = {{"1@s.whatsapp.net"}}, .messages = {{.key_id = "A", .text = "Hello"}}});
  // SQLite stores a type with each value: the cast leaves the bytes as they are but makes the
  // value a blob in a text column.
  RunSql(source_, "UPDATE ZWAMESSAGE SET ZTEXT = CAST(ZTEXT AS BLOB)");

  ASSERT_EQ(RunJob(job_).code, 0);
  EXPECT_THAT(Select(target_, "SELECT key_id, text_data FROM message WHERE key_id = 'A'"),
              ElementsAre("A|Hello"));
}

TEST_F(IosToAndroid, TheOwnerTakesPartInACallThatTheyMade) {
  // The group's other member is not expected among the participants, so the row must come from the
  // call being the owner's own.
  Prepare({.chats = {{"1@g.us", "Hikers", {"2@s.whatsapp.net"}}},
           .messages = {{.key_id = "A", .from_me = true, .kind = Kind::kCall}}},
          IosBackup::kSnapshot);
  ASSERT_EQ(RunJob(job_).code, 0);
  EXPECT_THAT(Select(target_,
                     "SELECT raw_string FROM call_log_participant_v2 p "
                     "JOIN jid j ON j._id = p.jid_row_id"),
              ElementsAre(kOwnerJid));
}

TEST_F(IosToAndroid, FollowsLabelsByTheirKeysThroughAJoinTableOfAnyName) {
  Prepare({.chats = {{"1@s.whatsapp.net"}},
           .messages = {{.key_id = "A", .text = "Hello"}},
           .labels = {{"Paid", 1, {0}}},
           .is_business = true});
  // The label id of 9 is set apart from the row's key, so that a link followed by the wrong one
  // finds nothing. The join table's new name contains quote marks, a semicolon and a comment mark,
  // and would break any statement that named it without quoting.
  RunSql(GetBackupFilePath(in_, ios_whatsapp_business_label_db),
         R"(UPDATE ZWASMBLABEL SET ZLABELID = 9;
            ALTER TABLE Z_1PROXIES RENAME TO "proxies ""2""; --")");
  ASSERT_EQ(RunJob(job_).code, 0);
  // This reads labeled_jids, while the tests of the generated labels read labeled_jid, so both
  // tables are covered.
  EXPECT_THAT(Select(target_,
                     "SELECT label_name, jid FROM labels l "
                     "JOIN labeled_jids ON label_id = l._id"),
              ElementsAre("Paid|1@s.whatsapp.net"));
}

TEST_F(IosToAndroid, ConvertsWithoutAnythingButTheChatDatabase) {
  Prepare(Generate({.is_business = true}));
  Remove(in_ + "/Manifest.db");
  Remove(GetBackupFilePath(in_, ios_whatsapp_business_label_db));
  PutFile(GetBackupFilePath(in_, ios_whatsAppSMB_shared_plist), "bplist00 cut short");
  RunSql(source_, "DROP TABLE ZWAGROUPINFO; DROP TABLE ZWAGROUPMEMBERSCHANGE");
  // Damage here is passed over, unlike in the four tables of
  // ADamagedTableIsNeverTakenForAnEmptyOne, where it ends the job with 1307.
  Damage("ZWAMESSAGEDATAITEM");
  const auto before = Snapshot(in_);

  const JobRun run = RunJob(job_);
  ASSERT_EQ(run.code, 0);
  ExpectEveryMessage();
  EXPECT_TRUE(run.json["media_restore"].isNull());
  EXPECT_EQ(Snapshot(in_), before);
}

// A backup of a phone that never labelled a chat may lack the store, and nothing failed then.
TEST_F(IosToAndroid, SaysThatTheLabelsStayBehindWithoutTheirStore) {
  Prepare(Generate({.is_business = true}));
  Remove(GetBackupFilePath(in_, ios_whatsapp_business_label_db));
  const CapturedLog log;

  ASSERT_EQ(RunJob(job_).code, 0);
  ExpectEveryMessage();
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: chat labels"));
  // The missing store must be reported as labels left behind, without an error from a query on a
  // database that was never opened.
  EXPECT_THAT(log.text(), Not(HasSubstr("database is not open")));
}

TEST_F(IosToAndroid, ADamagedTableIsNeverTakenForAnEmptyOne) {
  Prepare(Generate({.messages = 20}));
  // The intact bytes are put back in each round, so that just one table is damaged at a time and
  // the error can be traced to it.
  const std::string sound = ReadFile(source_);
  for (const char* table : {"ZWACHATSESSION", "ZWAGROUPMEMBER", "ZWAMESSAGE", "ZWAMEDIAITEM"}) {
    ClearTarget();
    PutFile(source_, sound);
    Damage(table);
    const CapturedLog log;
    EXPECT_EQ(RunJob(job_).code, 1307) << table;
    EXPECT_THAT(log.text(), HasSubstr("malformed"));
  }
}

TEST_F(IosToAndroid, SaysWhatIsWrongWithItsInputBeforeWritingAnything) {
  Prepare(Generate({.messages = 1}));
  // This folder has a chat store by name but not by content, which separates 1304 for a file that
  // is no database from 1308 for one that is absent.
  PutFile(folder_ / "noise/" + ios_whatsapp_filename, std::string(4096, 'x'));
  // Each case changes one field through a member pointer. The logged text is checked beside the
  // code because 1308 stands for two cases, a missing output folder and a missing chat store.
  const struct {
    Job::Text Job::*field;
    std::string value;
    int code;
    const char* logged;
  } cases[] = {
      {&Job::resource_folder, "", 1303, "resource_folder is NULL or empty"},
      {&Job::out_folder, folder_ / "absent", 1308, "not exists"},
      {&Job::in_folder, folder_ / "absent", 1308, ios_whatsapp_filename},
      {&Job::in_folder, folder_ / "noise", 1304, "not a database"},
  };
  for (const auto& [field, value, code, logged] : cases) {
    Job job = job_;
    job.*field = value;
    const CapturedLog log;
    EXPECT_EQ(RunJob(job).code, code) << value;
    EXPECT_THAT(log.text(), HasSubstr(logged));
    EXPECT_THAT(Snapshot(out_), IsEmpty());
  }
}

TEST_F(IosToAndroid, LeavesAnExistingDatabaseUntouched) {
  Prepare(Generate({.messages = 1}));
  // The user version and the table make this a real database with content, so the comparison of
  // the folder would show a change to either.
  RunSql(target_, "CREATE TABLE precious (x); PRAGMA user_version = 7");
  const auto before = Snapshot(out_);
  EXPECT_EQ(RunJob(job_).code, 1301);
  EXPECT_EQ(Snapshot(out_), before);
}

TEST_F(IosToAndroid, FailsWhenRowsWouldStayInTheWal) {
  Prepare(Generate({.messages = 1}));
  constexpr size_t kTargetCreated = 3;
  // Declared outside the callback, so that its open transaction lasts until the job has ended.
  SQLite3Wrapper onlooker;
  const JobRun run = RunJob(job_, [&](size_t report) {
    if (report != kTargetCreated) return;
    ASSERT_EQ(onlooker.OpenTarget(UnfinishedPath(target_)), kOk);
    // BEGIN alone takes no lock; the SELECT starts the read. While that snapshot is held, a
    // checkpoint cannot finish moving later rows into the main file.
    ASSERT_EQ(onlooker.Execute("BEGIN; SELECT * FROM message"), kOk);
  });
  EXPECT_EQ(run.code, 1301);
  EXPECT_EQ(run.Progress().back(), 99);
  EXPECT_FALSE(run.text);
  // The job works under the unfinished path, so a failure at 99 leaves nothing under the final
  // name that could pass for a complete database.
  EXPECT_FALSE(std::filesystem::exists(target_));
}

TEST_F(IosToAndroid, RunsFromTheHost) {
  Prepare(Generate({.messages = 40, .is_business = true}));
  // The conversion runs through the command line here and job_ is not used, so the edition must be
  // given as a flag; the target is the same and the usual helper can check it.
  const HostRun run = RunHost({"ios-to-android", "--business", "--in", in_, "--out", out_,
                               "--resources", samples::ResourceFolder()});
  ASSERT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(run.out, HasSubstr("/sdcard/WhatsApp Business/Media/"));
  ExpectEveryMessage();
}

}  // namespace
}  // namespace quendal::test
