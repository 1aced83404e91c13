// The merge as a whole: its result, its progress and its failures.

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "common/StringUtil.h"
#include "samples/whatsapp/Generator.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "tests/support/HostProcess.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/merge/android/MergeFixture.h"

namespace quendal::test {
namespace {

using samples::whatsapp::Generate;
using samples::whatsapp::Kind;
using samples::whatsapp::Message;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(AndroidMergeTest, GivesTheUnionOfOverlappingHistoriesAndLeavesThePhoneAlone) {
  const History phone = Generate({.messages = 400, .first_message = 200});
  Write(Generate({.messages = 400}), phone);
  const auto before = Snapshot(folder_ / "phone");

  Merge();

  // The conversion gives these events another `text_data` than the app does, so they are no twins.
  const History whole = Generate({.messages = 600});
  std::set<std::string> reworded;
  for (size_t i = 0; i < whole.messages.size(); ++i) {
    const Message message = whole.messages[i];
    if (message.kind == Kind::kMemberAdded) reworded.insert(message.key_id);
  }
  const auto without_reworded = [&](Transcript lines) {
    std::erase_if(lines, [&](const auto& line) { return reworded.contains(line.key_id); });
    return lines;
  };
  EXPECT_TRUE(SameMessages(without_reworded(ReadAndroidTranscript(transfer_)),
                           without_reworded(TranscriptOf(whole))));
  EXPECT_EQ(Merged("SELECT count(*) FROM call_log"),
            Merged("SELECT count(*) FROM message WHERE message_type = 90"));
  EXPECT_EQ(Snapshot(folder_ / "phone"), before);
}

TEST_F(AndroidMergeTest, PutsEveryMessageOfThePhoneAfterTheConvertedOnesOfItsChat) {
  const History phone = Generate({.first_chat = 3, .seed = 1});
  Write(Generate(), phone);
  const Transcript expected = test::Merged(ReadAndroidTranscript(transfer_), TranscriptOf(phone));

  Merge();

  EXPECT_TRUE(SameMessages(ReadAndroidTranscript(transfer_), expected));
}

TEST_F(AndroidMergeTest, ReportsItsStepsIgnoresAStopRequestAndLeavesOneFile) {
  Write();
  const JobRun run = RunJobAndStopAt(MergeJob(), 1);

  EXPECT_EQ(run.code, QN_OK);
  EXPECT_EQ(run.text, "{\n\t\"media_restore\" : null\n}");
  EXPECT_THAT(run.Progress(),
              ElementsAre(5, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 63, 73, 80, 85, 100));
  EXPECT_EQ(ReadFile(transfer_ + "-wal"), "");
}

TEST_F(AndroidMergeTest, CountsWhatItLeavesBehindInOneWarning) {
  Write();
  RunSql(transfer_, R"(INSERT INTO message (chat_row_id, from_me, key_id, message_type, text_data)
      VALUES (1, 0, 'converted event', 92, NULL), (1, 0, 'poll', 0, 'Lunch?'))");
  const CapturedLog log;
  ASSERT_EQ(RunJob(MergeJob()).code, QN_OK);
  EXPECT_THAT(log.text(), testing::Not(HasSubstr("Not carried over")));

  // Cy's chat is the transfer's too after the first run, and so is carried, hidden as on the phone.
  RunSql(phone_, R"(UPDATE chat SET hidden = 1 WHERE _id = 1;
      INSERT INTO jid (_id, user, server, type, raw_string)
          VALUES (9, '15550000009', 's.whatsapp.net', 0, '15550000009@s.whatsapp.net');
      INSERT INTO chat (_id, jid_row_id, hidden) VALUES (5, 9, 1);
      INSERT INTO message (chat_row_id, from_me, key_id, message_type, sender_jid_row_id) VALUES
          (3, 0, 'converted event', 92, 0), (3, 0, 'event', 92, 0), (3, 0, 'poll', 66, 0),
          (3, 0, 'no action', 7, 0), (3, 0, 'stranger', 0, 99), (5, 0, 'hidden', 0, 0),
          (1, 0, 'hidden but both hold it', 0, 0),
          (77, 0, 'no chat', 0, 0), (3, 0, 'reply', 0, 0);
      INSERT INTO message_quoted VALUES (last_insert_rowid(), 3, 3, 0, 99, 'Q', 5, 0, 0, '', '', 0);
      INSERT INTO message (chat_row_id, from_me, key_id, message_type, text_data)
          VALUES (3, 0, 'T1', 0, 'Hullo');
      INSERT INTO call_log (jid_row_id) VALUES (99), (3);
      CREATE TABLE messages (key_remote_jid TEXT);
      INSERT INTO messages VALUES ('-1'), ('1@s.whatsapp.net'))");
  ASSERT_EQ(RunJob(MergeJob()).code, QN_OK);

  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: calls with an unknown party: 1; "
                        "messages in the older table: 1; messages of an unknown sender: 1; "
                        "messages of an unsupported type: 1; "
                        "messages of an unsupported type, kept as converted: 1; "
                        "messages of hidden chats: 1; "
                        "messages of status, channel or unknown chats: 1; "
                        "quotes of an unknown sender: 1; system messages without an action: 1; "
                        "texts that differ on the phone, kept as converted: 1"));
}

TEST_F(AndroidMergeTest, ReadsRowsThatAreStillInThePhonesWal) {
  Write();
  SQLite3Wrapper app;
  ASSERT_EQ(app.OpenTarget(phone_), kOk);
  ASSERT_EQ(app.Execute("INSERT INTO message (chat_row_id, from_me, key_id) VALUES (3, 0, 'NEW')"),
            kOk);
  ASSERT_NE(ReadFile(phone_ + "-wal"), "");

  Merge();

  EXPECT_THAT(Merged("SELECT key_id FROM message"), ElementsAre("T1", "T2", "NEW"));
}

// A run killed after its commit leaves the store's log and index, each a file of its own, with rows
// that are committed.
TEST_F(AndroidMergeTest, TakesTheLogThatAKilledRunLeftBesideTheTransfer) {
  Write();
  {
    SQLite3Wrapper run;
    ASSERT_EQ(run.OpenTarget(transfer_), kOk);
    ASSERT_EQ(run.Execute("PRAGMA journal_mode = WAL"), kOk);
    const std::string checkpointed = ReadFile(transfer_);
    ASSERT_EQ(
        run.Execute("INSERT INTO message (chat_row_id, from_me, key_id) VALUES (3, 0, 'LEFT')"),
        kOk);
    const std::string wal = ReadFile(transfer_ + "-wal");
    const std::string shm = ReadFile(transfer_ + "-shm");
    ASSERT_NE(wal, "");
    ASSERT_EQ(run.CloseDB(), SQLITE_OK);
    PutFile(transfer_, checkpointed);
    PutFile(transfer_ + "-wal", wal);
    PutFile(transfer_ + "-shm", shm);
  }

  Merge();

  EXPECT_THAT(Merged("SELECT key_id FROM message"), ElementsAre("T1", "T2", "LEFT"));
  EXPECT_EQ(ReadFile(transfer_ + "-wal"), "");
}

TEST_F(AndroidMergeTest, AFailureInAnyStepLeavesTheTransferAsItWas) {
  const struct {
    std::string on_phone;
    std::string on_transfer;
    int code;
    const char* logged;
  } cases[] = {
      {"DROP TABLE jid", "", 1304, "Search Backup jid Failed"},
      {"DROP TABLE message_media", "", 1304, "Merge media failed!!!"},
      {"DROP TABLE message_quoted", "", 1304, "Merge quoted message failed!!!"},
      {"ALTER TABLE jid_map DROP COLUMN jid_row_id", "", 1304, "Prepare jid_map query failed"},
      {"DROP TABLE call_log_participant_v2", "", 1304, "Merge call pariticipant failed!!!"},
      {"ALTER TABLE labels DROP COLUMN hidden", "", 1304, "Search labels Failed"},
      {"", "DROP TABLE call_log", 1304, "Get Last call_log ID Failed!!!"},
      {"", RefusingTrigger("INSERT ON jid"), 1306, "Merge Member failed."},
      {"", RefusingTrigger("UPDATE ON chat"), 1307, "Update chat info failed!"},
      {"", RefusingTrigger("INSERT ON labeled_jid"), 1306, "Merge label failed."},
  };
  Write(Generate({.messages = 10, .is_business = true}),
        Generate({.messages = 60, .is_business = true, .first_chat = 3, .seed = 1}));
  const std::string phone = ReadFile(phone_);
  const std::string transfer = ReadFile(transfer_);

  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.logged);
    PutFile(phone_, phone);
    PutFile(transfer_, transfer);
    RunSql(phone_, failure.on_phone);
    RunSql(transfer_, failure.on_transfer);
    const auto before = Snapshot(folder_ / "out");
    const CapturedLog log;

    const JobRun run = RunJob(MergeJob());

    EXPECT_EQ(run.code, failure.code);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(log.text(), HasSubstr(failure.logged));
    EXPECT_EQ(Snapshot(folder_ / "out"), before);
  }
}

// A twin's side row is added or written into its held row by one insert, whichever it needs.
TEST_F(AndroidMergeTest, ATwinsSideRowThatCannotBeWrittenEndsTheMergeAndLeavesTheTransferAsItWas) {
  const struct {
    std::string on_transfer;
    const char* what;
  } cases[] = {
      {"UPDATE message_media SET mime_type = 'x';" + RefusingTrigger("UPDATE ON message_media"),
       "changed"},
      {"DELETE FROM message_media;" + RefusingTrigger("INSERT ON message_media"), "added"},
  };
  const History history = Generate({.messages = 60});
  Write(history, history);
  ASSERT_NE(Merged("SELECT count(*) FROM message_media"), std::vector<std::string>{"0"});
  const std::string phone = ReadFile(phone_);
  const std::string transfer = ReadFile(transfer_);

  for (const auto& failure : cases) {
    SCOPED_TRACE(failure.what);
    PutFile(phone_, phone);
    PutFile(transfer_, transfer);
    RunSql(transfer_, failure.on_transfer);
    const auto before = Snapshot(folder_ / "out");
    const CapturedLog log;

    const JobRun run = RunJob(MergeJob());

    EXPECT_EQ(run.code, 1306);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(log.text(), HasSubstr("Insert failed!"));
    EXPECT_EQ(Snapshot(folder_ / "out"), before);
  }
}

TEST_F(AndroidMergeTest, ATableOfThePhoneThatCannotBeReadIsNotTakenForEmpty) {
  Write(Converted(), Generate({.messages = 110}));
  RunSql(phone_, "DROP INDEX call_log_participant_key_index");
  const std::string intact = ReadFile(phone_);
  const int64_t page_size = SelectInt(phone_, "PRAGMA page_size");

  for (const std::string table : {"jid_map", "group_participant_user", "message_media",
                                  "message_text", "call_log", "call_log_participant_v2"}) {
    PutFile(phone_, intact);
    const int64_t page =
        SelectInt(phone_, "SELECT rootpage FROM sqlite_master WHERE name = '" + table + "'");
    std::string damaged = intact;
    damaged.replace((page - 1) * page_size, page_size, page_size, '\xFF');
    PutFile(phone_, damaged);

    EXPECT_EQ(RunJob(MergeJob()).code, 1307) << table;
  }
}

TEST_F(AndroidMergeTest, RefusesAPhoneWhoseHistoryIsInTheOlderTable) {
  Write();
  RunSql(phone_, R"(CREATE TABLE messages (key_remote_jid TEXT);
                    INSERT INTO messages VALUES ('-1'))");
  EXPECT_EQ(RunJob(MergeJob()).code, QN_OK);

  RunSql(phone_, "INSERT INTO messages VALUES ('15550000001@s.whatsapp.net')");
  const CapturedLog log;
  EXPECT_EQ(RunJob(MergeJob()).code, 1304);
  EXPECT_THAT(log.text(), HasSubstr("older table"));

  RunSql(phone_, "INSERT INTO message (chat_row_id, from_me, key_id) VALUES (3, 0, 'MOVED')");
  EXPECT_EQ(RunJob(MergeJob()).code, QN_OK);
}

TEST_F(AndroidMergeTest, RefusesMissingDatabasesAndThePhonesOwnAsTheTarget) {
  Write();
  Job into_itself = MergeJob();
  into_itself.out_folder = std::filesystem::path(phone_).parent_path();
  EXPECT_EQ(RunJob(into_itself).code, 1303);

  for (const std::string& missing : {transfer_, phone_}) {
    std::filesystem::remove(missing);
    const CapturedLog log;
    EXPECT_EQ(RunJob(MergeJob()).code, 1308);
    EXPECT_THAT(log.text(), HasSubstr("File(" + missing + ") not found."));
    EXPECT_FALSE(std::filesystem::exists(missing));
  }

  // A copy of a phone's own database, given where a conversion belongs, bears no conversion's mark.
  Write();
  std::filesystem::copy_file(phone_, transfer_, std::filesystem::copy_options::overwrite_existing);
  const std::string before = ReadFile(transfer_);
  const CapturedLog log;
  EXPECT_EQ(RunJob(MergeJob()).code, QN_ERROR_OPEN_DATABASE);
  EXPECT_THAT(log.text(), HasSubstr("} bears no mark of a finished conversion: the conversion into "
                                    "that folder did not finish, an earlier version made it, or "
                                    "it is no conversion."));
  EXPECT_TRUE(ReadFile(transfer_) == before);
}

// Any other form names nobody on the phone: the owner's own rows would be merged as a stranger's.
TEST_F(AndroidMergeTest, RefusesAnAccountThatIsNotDigitsAlone) {
  Write();
  const std::string before = ReadFile(transfer_);
  for (const char* account :
       {"+15550100000", "15550100000@s.whatsapp.net", "1555 0100000", "15550100000\n"}) {
    SCOPED_TRACE(account);
    Job job = MergeJob();
    job.account = account;
    const CapturedLog log;
    EXPECT_EQ(RunJob(job).code, QN_ERROR_ACCOUNT);
    EXPECT_THAT(log.text(), HasSubstr(Concat("The account {", account, "} is not a number alone")));
    EXPECT_TRUE(ReadFile(transfer_) == before);
  }
}

// The app keeps the number that it was registered with: another one would make the owner's own
// rows a stranger's. Where it keeps none that the merge can read, the account given stands.
TEST_F(AndroidMergeTest, RefusesAnAccountThatIsNotThePhonesOwnNumber) {
  const auto preferences = [](const std::string& entries) {
    return "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n" + entries +
           "    <string name=\"push_name\">Owner</string>\n</map>\n";
  };
  const std::string cc = "    <string name=\"cc\">1</string>\n";
  const struct {
    std::string preferences;
    int code;
  } cases[] = {
      {preferences(cc + "    <string name=\"ph\">5550100000</string>\n"), QN_OK},
      {preferences(cc + "    <string name=\"ph\">5550100099</string>\n"), QN_ERROR_ACCOUNT},
      {preferences("    <string name=\"ph\">15550100099</string>\n"), QN_OK},
      {preferences(cc + "    <string name=\"ph\" />\n"), QN_OK},
      {preferences(""), QN_OK},
  };
  for (const bool is_business : {false, true}) {
    History converted = Converted();
    converted.is_business = is_business;
    History phone = Phone();
    phone.is_business = is_business;
    for (const auto& [content, code] : cases) {
      SCOPED_TRACE(testing::Message() << is_business << content);
      for (const char* written : {"out", "phone"}) std::filesystem::remove_all(folder_ / written);
      Write(converted, phone);
      const std::string file = folder_ / "phone/apps/com.whatsapp/sp/com.whatsapp_preferences.xml";
      PutFile(file, content);
      const std::string before = ReadFile(transfer_);
      // Refused, the merge leaves even what it would clear before it opens the store.
      const std::string link = transfer_ + "-journal";
      if (code != QN_OK) std::filesystem::create_symlink(file, link);
      const CapturedLog log;
      EXPECT_EQ(RunJob(MergeJob()).code, code);
      if (code == QN_OK) continue;
      EXPECT_THAT(log.text(),
                  HasSubstr("/phone} holds the account 15550100099, not 15550100000: give the "
                            "phone's own number as the account"));
      EXPECT_TRUE(ReadFile(transfer_) == before);
      EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
  }

  // Nor does the merge wait for a pipe.
  for (const char* written : {"out", "phone"}) std::filesystem::remove_all(folder_ / written);
  Write();
  const std::string file = folder_ / "phone/apps/com.whatsapp/sp/com.whatsapp_preferences.xml";
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
  EXPECT_EQ(RunJob(MergeJob()).code, QN_OK);
}

// The store that the merge writes into must be a file of its own: through a link of either kind it
// would write into the file that the link names.
TEST_F(AndroidMergeTest, RefusesALinkAtTheStoreThatItWritesInto) {
  Write();
  ExpectLinkAtStoreRefused(MergeJob(), transfer_, folder_ / "elsewhere.db");
}

TEST_F(AndroidMergeTest, RunsFromTheHostProgram) {
  Write();
  const HostRun run =
      RunHost({"merge-into-android", "--backup", folder_ / "phone", "--out", folder_ / "out",
               "--resources", samples::ResourceFolder(), "--account", "15550100000"});

  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_THAT(Merged("SELECT count(*) FROM chat"), ElementsAre("4"));
}

}  // namespace
}  // namespace quendal::test
