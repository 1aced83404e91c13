// The call-history and label databases.

#include <sqlite3.h>

#include "common/FileUtil.h"
#include "common/ReturnCodes.h"
#include "tests/whatsapp/ios/writer/IosWriterTest.h"

namespace quendal::test {
namespace {

// While it lives, no new connection may insert into that table.
class RefusedTable {
 public:
  explicit RefusedTable(const char* table) {
    table_ = table;
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(&Install));
  }
  ~RefusedTable() { sqlite3_reset_auto_extension(); }

 private:
  static int Install(sqlite3* db, char**, const sqlite3_api_routines*) {
    return sqlite3_set_authorizer(db, &Authorize, nullptr);
  }

  static int Authorize(void*, int action, const char* table, const char*, const char*,
                       const char*) {
    return action == SQLITE_INSERT && table == table_ ? SQLITE_DENY : SQLITE_OK;
  }

  static inline std::string_view table_;
};

TEST_F(IosWriter, LikeCallsInARowShareOneLineOfTheHistory) {
  history_.messages = {
      {.key_id = "A", .time = 978'307'201, .kind = Kind::kCall},
      {.key_id = "B", .time = 978'307'202, .kind = Kind::kCall},
      {.key_id = "C", .time = 978'307'203, .kind = Kind::kCall},
      {.chat = kHikers, .key_id = "D", .time = 978'307'204, .sender = kBo, .kind = Kind::kCall},
      {.key_id = "E", .time = 978'307'205, .from_me = true, .kind = Kind::kCall},
  };
  WriteSource();
  EditSource(R"(UPDATE call_log SET duration = 0, call_result = 2 WHERE _id = 1;
                UPDATE call_log SET duration = 0, call_result = 4 WHERE _id = 2;
                UPDATE call_log SET duration = 7, video_call = _id = 5 WHERE _id > 2)");
  Convert();

  const std::string calls = Output(kWhatsApp.call_history_db);
  EXPECT_FALSE(CheckIsFileExist(calls + "-wal"));
  EXPECT_THAT(Select(calls, "PRAGMA journal_mode"), ElementsAre("delete"));
  EXPECT_TRUE(CountersCoverKeys(calls));
  EXPECT_THAT(Select(calls, R"(
      SELECT ZINCOMING, ZMISSED, ZVIDEO, ZFIRSTDATE, ZJIDSTRING, ZOUTCOME
      FROM ZWAAGGREGATECALLEVENT a LEFT JOIN ZWACDCALLEVENTPARTICIPANT ON Z1PARTICIPANTS = a.Z_PK)"),
              ElementsAre("1|1|0|1|1@s.whatsapp.net|1", "1|0|0|3|1@s.whatsapp.net|0",
                          "1|0|0|4|NULL|NULL", "0|0|1|5|1@s.whatsapp.net|0"));
  EXPECT_THAT(Select(calls, R"(
      SELECT ZCALLIDSTRING, Z1CALLEVENTS, ZOUTCOME, ZDATE, CAST(ZDURATION AS INTEGER),
             ZGROUPCALLCREATORUSERJIDSTRING, ZGROUPJIDSTRING FROM ZWACDCALLEVENT)"),
              ElementsAre("A|1|1|1|0|1@s.whatsapp.net|NULL", "B|1|4|2|0|1@s.whatsapp.net|NULL",
                          "C|2|0|3|7|1@s.whatsapp.net|NULL", "D|3|0|4|7|2@s.whatsapp.net|10@g.us",
                          "E|4|0|5|7|1@s.whatsapp.net|NULL"));
  EXPECT_EQ(Messages("ZMETADATA").back(), "x'ba05100a080801100018072000100018002000'");
}

TEST_F(IosWriter, AHistoryWithoutCallsOrLabelsGetsNeitherDatabase) {
  Convert();

  EXPECT_FALSE(CheckIsFileExist(Output(kWhatsApp.call_history_db)));
  EXPECT_FALSE(CheckIsFileExist(Output(ios_whatsapp_business_label_db)));
}

TEST_F(IosWriter, LabelsPointToTheirChatsFromTheMainFileAlone) {
  history_.is_business = true;
  history_.chats.push_back({"0@temp"});
  history_.labels = {{"Paid", 3, {kWithAda, 4}}, {"Gone"}, {"New", 5, {kWithAda, kHikers}}};
  WriteSource();
  EditSource("DELETE FROM labels WHERE label_name = 'Gone'");
  Convert();

  const std::string labels = folder_ / "copy";
  ASSERT_TRUE(CopyWholeFile(Output(ios_whatsapp_business_label_db), labels));
  EXPECT_THAT(Select(labels, "SELECT * FROM Z_PRIMARYKEY"),
              ElementsAre("1|WASMBLabel|0|3", "2|WASMBLabeledEntityProxy|0|2"));
  EXPECT_THAT(Select(labels, R"(
      SELECT ZNAME, ZLABELID, ZCOLORID, ZORDERINDEX, ZCONTACTJID
      FROM Z_1PROXIES JOIN ZWASMBLABEL l ON l.Z_PK = Z_1LABELS
      JOIN ZWASMBLABELEDENTITYPROXY p ON p.Z_PK = Z_2PROXIES ORDER BY 1, 5)"),
              ElementsAre("New|3|5|2|10@g.us", "New|3|5|2|1@s.whatsapp.net",
                          "Paid|1|3|0|1@s.whatsapp.net"));
  EXPECT_EQ(Select(labels, "SELECT ZENTITYKEY FROM ZWASMBLABELEDENTITYPROXY ORDER BY ZCONTACTJID"),
            Select(chat_db(), R"(
      SELECT 'x-coredata://21D23562-5902-4821-AC54-96D783836D9A/WAChatSession/p' || Z_PK
      FROM ZWACHATSESSION WHERE ZPARTNERNAME IN ('1', 'Hikers') ORDER BY ZCONTACTJID)"));
}

TEST_F(IosWriter, ALabelOrPictureThatCannotBeStoredEndsTheJob) {
  history_.is_business = true;
  history_.labels = {{"Paid"}};
  WriteSource();

  for (const char* table : {"ZWASMBLABEL", "ZWAPROFILEPICTUREITEM"}) {
    const RefusedTable refused(table);
    const JobRun run = RunJob({.function = RestoreWhatsAppBusiness,
                               .type = QN_ANDROID_TO_IOS,
                               .in_folder = in_,
                               .out_folder = folder_.Folder(table)});
    EXPECT_EQ(run.code, kErrorPrepare) << table;
  }
}

}  // namespace
}  // namespace quendal::test
