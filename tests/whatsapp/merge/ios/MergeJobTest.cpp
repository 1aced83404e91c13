// The merge as a whole: the union, its progress, and what a failure leaves.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <utility>

#include "interface/OlderCalls.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/merge/ios/MergeFixture.h"
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class IosMergeJob : public IosMergeTest {
 protected:
  // Every step has something to write.
  void WriteEveryStore() {
    History phone = Phone({{.chat = 1, .key_id = "P1", .kind = Kind::kImage}});
    phone.labels = {{"Paid", 1, {0}}};
    Write(phone, Converted(/*is_business=*/true));
    WritePhoneCalls();
  }

  void ExpectFailure(int code, const std::string& log_line) const {
    const auto before = Snapshot(folder_.path());
    const CapturedLog log;
    const JobRun run = RunJob(MergeJob());
    EXPECT_EQ(run.code, code);
    EXPECT_FALSE(run.text);
    EXPECT_THAT(log.text(), HasSubstr(log_line));
    EXPECT_EQ(Snapshot(folder_.path()), before);
  }

  void StartAgain() const {
    Remove(backup_);
    Remove(out_);
  }
};

// In a chat, the phone's messages follow the converted ones, even where their times interleave.
TEST_F(IosMergeJob, GivesTheUnionOfOverlappingHistories) {
  const samples::whatsapp::HistoryShape kPhones[] = {{.first_message = 200},
                                                     {.first_chat = 3, .seed = 1}};
  for (const bool is_business : {false, true}) {
    for (const samples::whatsapp::HistoryShape& shape : kPhones) {
      SCOPED_TRACE(testing::Message() << "business " << is_business << ", seed " << shape.seed);
      StartAgain();
      const History phone = samples::whatsapp::Generate(shape);
      Write(phone, samples::whatsapp::Generate({.is_business = is_business}));
      const Transcript converted = ReadIosTranscript(transfer_);
      // The conversion puts a caption or card into the text, so that both sides read alike.
      RunSql(phone_, R"(
        UPDATE ZWAMESSAGE SET ZTEXT = iif(ZMESSAGETYPE = 4, ZVCARDSTRING, ZTITLE)
        FROM ZWAMEDIAITEM i WHERE i.Z_PK = ZMEDIAITEM AND ZTEXT IS NULL)");
      const Lines schema = Merged("SELECT sql FROM sqlite_master");
      Merge();
      EXPECT_TRUE(SameMessages(ReadIosTranscript(transfer_),
                               test::Merged(converted, ReadIosTranscript(phone_))));
      EXPECT_EQ(Merged("SELECT sql FROM sqlite_master"), schema);
    }
  }
}

// As a phone leaves its stores when it has not checkpointed: its newest messages, a chat that only
// they belong to, its newest label and its calls, only in the backup's own "-wal" of each.
TEST_F(IosMergeJob, ReadsThePhonesNewestRowsFromItsBackupsOwnWal) {
  constexpr size_t kNewest = 25;
  const samples::TableRows kEveryCall[] = {
      {"ZWAAGGREGATECALLEVENT", "1"}, {"ZWACDCALLEVENT", "1"}, {"ZWACDCALLEVENTPARTICIPANT", "1"}};
  for (const bool is_business : {false, true}) {
    SCOPED_TRACE(is_business ? "business" : "");
    const History phone = samples::whatsapp::WithNewestChat(
        samples::whatsapp::Generate({.is_business = is_business, .seed = 1}), kNewest);
    const auto merge = [&](bool in_wal) {
      StartAgain();
      is_business_ = is_business;
      transfer_ =
          WriteConvertedToIos(samples::whatsapp::Generate({.is_business = is_business}), out_);
      if (in_wal) {
        phone_ = samples::whatsapp::WriteIosBackupWithWal(phone, backup_, kNewest);
        WritePhoneCalls();
        samples::IosBackup(backup_).LeaveInWal(EditionOf(is_business).domain,
                                               kIosCallHistoryStorePath, kEveryCall);
      } else {
        phone_ = WriteIosBackup(phone, backup_);
        WritePhoneCalls();
      }
      const size_t converted = ReadIosTranscript(transfer_).size();
      Merge();
      const Transcript merged = ReadIosTranscript(transfer_);
      EXPECT_EQ(merged.size(), converted + phone.messages.size());
      Lines rows = EveryRow(transfer_);
      std::ranges::move(EveryRow(InOutput(CallsId())), std::back_inserter(rows));
      if (is_business) {
        std::ranges::move(EveryRow(InOutput(ios_whatsapp_business_label_db)),
                          std::back_inserter(rows));
      }
      return std::pair(merged, rows);
    };
    const auto [checkpointed, checkpointed_rows] = merge(false);
    const auto [from_wal, from_wal_rows] = merge(true);
    EXPECT_TRUE(SameMessages(from_wal, checkpointed));
    EXPECT_EQ(from_wal_rows, checkpointed_rows);
  }
}

// The store that the merge writes into must be a file of its own: through a link of either kind it
// would write into the file that the link names.
TEST_F(IosMergeJob, RefusesALinkAtTheStoreThatItWritesInto) {
  Write();
  ExpectLinkAtStoreRefused(MergeJob(), transfer_, folder_ / "elsewhere.sqlite");
}

TEST_F(IosMergeJob, ReportsEachStoreAndCannotBeStopped) {
  WriteEveryStore();
  const JobRun run = RunJobAndStopAt(MergeJob(), 1);
  EXPECT_EQ(run.code, QN_OK);
  EXPECT_THAT(run.Progress(),
              ElementsAre(0, 3, 13, 20, 25, 30, 35, 38, 41, 45, 49.375, 53.75, 58.125, 62.5, 66.875,
                          71.25, 75.625, 80, 90, 92, 95, 100));
}

TEST_F(IosMergeJob, PassesOverAStoreThatOneSideLacks) {
  WriteEveryStore();
  Remove(InBackup(ios_whatsapp_business_label_db));
  Remove(InOutput(CallsId()));
  const std::vector<double> progress = Merge().Progress();
  EXPECT_THAT(std::vector(progress.end() - 3, progress.end()), ElementsAre(80, 92, 100));
  EXPECT_FALSE(CheckIsFileExist(InOutput(CallsId())));
}

TEST_F(IosMergeJob, LeavesNothingInTheWalOfAStoreThatIsOpenElsewhere) {
  WriteEveryStore();
  SQLite3Wrapper other;
  ASSERT_EQ(other.OpenTarget(transfer_), kOk);
  ASSERT_EQ(other.Execute("SELECT * FROM Z_METADATA"), kOk);
  ASSERT_EQ(RunJob(MergeJob()).code, QN_OK);
  EXPECT_EQ(ReadFile(transfer_ + "-wal"), "");
}

TEST_F(IosMergeJob, CreatesNoFileThatIsMissing) {
  for (const std::string& file : {InBackup(kWhatsApp.chat_db), JoinPath(backup_, "Manifest.db"),
                                  InOutput(kWhatsApp.chat_db)}) {
    StartAgain();
    Write();
    Remove(file);
    ExpectFailure(QN_ERROR_OPEN_DATABASE, "Database {" + file + "} open failed");
  }
}

TEST_F(IosMergeJob, RefusesToMergeABackupIntoItself) {
  Write();
  out_ = GetParentPath(phone_);
  ExpectFailure(QN_ERROR_ARGUMENT, "which the job only reads");
}

// Its label store lacks a column that the merge writes: the merge says so before it reads a chat.
TEST_F(IosMergeJob, RefusesABusinessConversionOfTheOlderConverter) {
  WriteEveryStore();
  const std::string android = folder_ / "android";
  History converted = Converted(/*is_business=*/true);
  converted.labels = {{"Paid", 1, {0}}};
  WriteAndroidAppData(converted, android);
  Remove(out_);
  Mkdir(out_);
  ASSERT_EQ(RunJob({.function = CallOlderAndroidToIos<WhatsAppBusinessAndroidToIOSEx>,
                    .type = QN_ANDROID_TO_IOS,
                    .in_folder = android,
                    .out_folder = out_})
                .code,
            QN_OK);
  ExpectFailure(QN_ERROR_PREPARE,
                "/" + std::string(ios_whatsapp_business_label_db) +
                    "} has no column ZCONTACTJID in ZWASMBLABELEDENTITYPROXY: it is in the older "
                    "layout that an older converter writes. Convert with android-to-ios "
                    "--business, then merge.");
}

TEST_F(IosMergeJob, AFailureInAnyStoreLeavesAllAsTheyWere) {
  const std::string chats = InOutput(kWhatsAppBusiness.chat_db);
  const std::string labels = InOutput(ios_whatsapp_business_label_db);
  const std::string calls = InOutput(kWhatsAppBusiness.call_history_db);
  const struct {
    std::string file;
    std::string sql;
    int code;
    std::string log_line;
  } cases[] = {
      {InBackup(kWhatsAppBusiness.chat_db), "ALTER TABLE ZWAMESSAGE DROP ZSORT", kErrorPrepare,
       "lacks columns that the job reads, as a store of an older version of the app does: "
       "{ZWAMESSAGE.ZSORT}"},
      {InBackup(kWhatsAppBusiness.chat_db), "ALTER TABLE ZWAMESSAGEDATAITEM DROP ZMESSAGE",
       kErrorPrepare,
       "lacks columns that the job reads, as a store of an older version of the app does: "
       "{ZWAMESSAGEDATAITEM.ZMESSAGE}"},
      {JoinPath(backup_, "Manifest.db"), "DROP TABLE Files", kErrorPrepare,
       "Manifest.db} is empty or damaged and lists no file: make a new backup"},
      {chats, RefusingTrigger("UPDATE ON ZWAMESSAGE"), kErrorQuery, "Get Message failed."},
      {chats, RefusingTrigger("UPDATE ON ZWACHATSESSION"), kErrorQuery, "Get Message failed."},
      {chats, RefusingTrigger("INSERT ON ZWACHATSESSION"), kErrorWrite, "Merge chat info failed."},
      {chats, RefusingTrigger("UPDATE ON Z_PRIMARYKEY"), kErrorQuery, "Merge primary key failed."},
      {labels, "DROP TABLE ZWASMBLABEL", kErrorPrepare, "Get Last SMB Label Failed!!!"},
      {labels, RefusingTrigger("INSERT ON Z_1PROXIES"), kErrorWrite, "Merge 1labels failed!!!"},
      {calls, "DROP TABLE Z_PRIMARYKEY", kErrorPrepare, "Search Primary Key Before Merge Failed"},
      {calls, RefusingTrigger("INSERT ON ZWACDCALLEVENT"), kErrorWrite,
       "Merge cd call event failed!!!"},
  };
  for (const auto& [file, sql, code, log_line] : cases) {
    SCOPED_TRACE(sql);
    StartAgain();
    WriteEveryStore();
    RunSql(file, sql);
    ExpectFailure(code, log_line);
  }
}

TEST_F(IosMergeJob, ADamagedCallHistoryIsNotTakenForAMissingOne) {
  WriteEveryStore();
  PutFile(InBackup(CallsId()), std::string(4096, 'x'));
  ExpectFailure(kErrorPrepare, "file is not a database");
}

TEST_F(IosMergeJob, ACallHistoryOutOfReachIsNotTakenForAMissingOne) {
  WriteEveryStore();
  Remove(InBackup(CallsId()));
  std::filesystem::create_symlink(InBackup(CallsId()), InBackup(CallsId()));
  EXPECT_EQ(RunJob(MergeJob()).code, QN_ERROR_OPEN_DATABASE);
}

TEST_F(IosMergeJob, CountsWhatStaysBehindInOneWarning) {
  WriteEveryStore();
  RunSql(InBackup(CallsId()), "UPDATE ZWACDCALLEVENT SET Z1CALLEVENTS = NULL");
  RunSql(InBackup(ios_whatsapp_business_label_db), "UPDATE ZWASMBLABEL SET ZISACTIVE = 0");
  RunSql(phone_, R"(
      UPDATE ZWAMEDIAITEM SET ZMEDIALOCALPATH = 'gone', ZXMPPTHUMBPATH = 'thumb';
      INSERT INTO ZWAGROUPMEMBER (ZCHATSESSION, ZMEMBERJID) VALUES (1, 'a'), (1, 'b');
      INSERT INTO ZWAPROFILEPICTUREITEM (ZJID, ZPATH) VALUES ('a', 'picture'), ('b', NULL))");
  const CapturedLog log;
  Merge();
  EXPECT_THAT(log.text(),
              HasSubstr("Not carried over: calls of no aggregate event: 1; media files that the "
                        "manifest does not list: 1; members of chats that are no group: 2; "
                        "profile-picture files: 1; thumbnail files: 1; uses of a label: 1"));
}

TEST_F(IosMergeJob, AFailedCommitIsReportedAndMadeGoodByAnotherRun) {
  WriteEveryStore();
  {
    // The call store has a rollback journal, so a reader keeps it from committing.
    SQLite3Wrapper reader;
    ASSERT_EQ(reader.OpenTarget(InOutput(CallsId())), kOk);
    ASSERT_EQ(reader.Execute("BEGIN; SELECT * FROM Z_METADATA"), kOk);
    const JobRun run = RunJob(MergeJob());
    EXPECT_EQ(run.code, kErrorExecute);
    EXPECT_FALSE(run.text);
  }
  EXPECT_THAT(*Merge().text, HasSubstr("P1"));
  EXPECT_THAT(Merged("SELECT ZSTANZAID FROM ZWAMESSAGE"), ElementsAre("T1", "T2", "T3", "P1"));
  EXPECT_EQ(SelectInt(InOutput(CallsId()), "SELECT count(*) FROM ZWACDCALLEVENT"), 2);
}

}  // namespace
}  // namespace quendal::test
