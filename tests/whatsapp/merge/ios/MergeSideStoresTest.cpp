// The call history and the labels.

#include "common/StringUtil.h"
#include "tests/whatsapp/merge/ios/MergeFixture.h"
#include "whatsapp/ios/ChatStoreSchema.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

class IosMergeSideStores : public IosMergeTest {
 protected:
  Lines Calls(const std::string& sql) const { return Select(InOutput(CallsId()), sql); }
  Lines Labels(const std::string& sql) const { return Select(labels_, sql); }

  void WriteLabels(std::vector<samples::whatsapp::Label> converted_labels,
                   std::vector<samples::whatsapp::Label> phone_labels) {
    History converted = Converted(/*is_business=*/true);
    History phone = Phone();
    converted.labels = std::move(converted_labels);
    phone.labels = std::move(phone_labels);
    Write(phone, converted);
  }

  // The key of each label with that of a chat that has it.
  Lines LabeledChats() const {
    return Labels(
        "SELECT Z_1LABELS, substr(ZENTITYKEY, -1) FROM Z_1PROXIES "
        "LEFT JOIN ZWASMBLABELEDENTITYPROXY ON Z_PK = Z_2PROXIES ORDER BY 1, 2");
  }

  std::string labels_ = InOutput(ios_whatsapp_business_label_db);
  std::string phone_labels_ = InBackup(ios_whatsapp_business_label_db);
};

TEST_F(IosMergeSideStores, ACallComesWithItsAggregateAndParticipants) {
  Write();
  WritePhoneCalls();
  Merge();
  EXPECT_THAT(Calls("SELECT * FROM ZWAAGGREGATECALLEVENT WHERE Z_PK > 1"),
              ElementsAre("2|1|1|1|0|2|1|500.5|NULL"));
  EXPECT_THAT(Calls("SELECT * FROM ZWACDCALLEVENT WHERE Z_PK > 1"),
              ElementsAre("2|2|1|5000000000|2|3|4|2|2048|500.5|6.5|P|a|b|c|d"));
  EXPECT_THAT(Calls("SELECT * FROM ZWACDCALLEVENTPARTICIPANT WHERE Z_PK > 1"),
              ElementsAre("2|3|1|4|2|1024|cy"));
  EXPECT_TRUE(CountersCoverKeys(InOutput(CallsId())));
}

TEST_F(IosMergeSideStores, CallsThatTheTransferHoldsOrNothingOwnsAreSkipped) {
  Write();
  WritePhoneCalls();
  RunSql(InOutput(CallsId()), "UPDATE ZWACDCALLEVENT SET ZCALLIDSTRING = 'P', ZDATE = 500");
  RunSql(InBackup(CallsId()), R"(
      INSERT INTO ZWAAGGREGATECALLEVENT (Z_PK, ZLINKTOKEN) VALUES (20, 'mixed'), (21, 'no calls');
      INSERT INTO ZWACDCALLEVENT (Z1CALLEVENTS, ZCALLIDSTRING, ZDATE)
          VALUES (20, 'P', 500), (20, 'P', 501), (20, 'Q', 500), (99, 'R', 1), (NULL, 'S', 1);
      INSERT INTO ZWACDCALLEVENTPARTICIPANT (Z1PARTICIPANTS, ZJIDSTRING)
          VALUES (20, 'bo'), (99, 'nobody'))");
  Merge();
  EXPECT_THAT(Calls("SELECT Z_PK, ZLINKTOKEN FROM ZWAAGGREGATECALLEVENT WHERE Z_PK > 1"),
              ElementsAre("2|mixed", "3|no calls"));
  EXPECT_THAT(Calls("SELECT Z1CALLEVENTS, ZCALLIDSTRING, ZDATE FROM ZWACDCALLEVENT WHERE Z_PK > 1"),
              ElementsAre("2|P|501", "2|Q|500"));
  EXPECT_THAT(
      Calls("SELECT Z1PARTICIPANTS, ZJIDSTRING FROM ZWACDCALLEVENTPARTICIPANT WHERE Z_PK > 1"),
      ElementsAre("2|bo"));
}

// As the app of some years ago keeps its calls: without the newest four columns, and so no ids.
// Either side may hold such calls: the phone, or a conversion of an old phone's store. Such a call
// is the held one of its second only where direction, party and medium agree too.
TEST_F(IosMergeSideStores, AnOlderCallHistoryIsMergedAndItsCallsKnownByWhatTellsThemApart) {
  const struct {
    std::string name;
    std::string phone_sql;
    std::string transfer_sql;
    std::vector<std::string> copied;
  } cases[] = {
      {"the phone's",
       R"(ALTER TABLE ZWACDCALLEVENT DROP COLUMN ZCALLIDSTRING;
          ALTER TABLE ZWACDCALLEVENT DROP COLUMN ZISLIGHTWEIGHT;
          ALTER TABLE ZWACDCALLEVENT DROP COLUMN ZSCHEDULEDID;
          ALTER TABLE ZWACDCALLEVENT DROP COLUMN ZREMINDERID)",
       "",
       {"2|6.5|NULL|0|NULL", "3|3.0|NULL|0|NULL", "4|4.0|NULL|0|NULL", "5|5.0|NULL|0|NULL",
        "2|2.0|NULL|0|NULL"}},
      {"the conversion's",
       "",
       "UPDATE ZWACDCALLEVENT SET ZCALLIDSTRING = NULL",
       {"2|6.5|P|3|d", "3|3.0|S|NULL|NULL", "4|4.0|T|NULL|NULL", "5|5.0|U|NULL|NULL",
        "2|2.0|R|NULL|NULL"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    for (const std::string& folder : {backup_, out_}) Remove(folder);
    Write();
    WritePhoneCalls();
    const std::string held = Calls("SELECT ZDATE FROM ZWACDCALLEVENT").at(0);
    ASSERT_THAT(
        Calls("SELECT ZINCOMING, ZVIDEO, ZJIDSTRING FROM ZWAAGGREGATECALLEVENT "
              "JOIN ZWACDCALLEVENTPARTICIPANT ON Z1PARTICIPANTS = ZWAAGGREGATECALLEVENT.Z_PK"),
        ElementsAre(std::string("1|0|") + kBo));
    // In the held one's second: the held call, and one of another direction, medium and party.
    RunSql(InBackup(CallsId()),
           Concat(R"(
        INSERT INTO ZWAAGGREGATECALLEVENT (Z_PK, Z_ENT, Z_OPT, ZINCOMING, ZVIDEO, ZFIRSTDATE)
            VALUES (30, 1, 1, 1, 0, )",
                  held, "), (31, 1, 1, 0, 0, ", held, "), (32, 1, 1, 1, 1, ", held,
                  "), (33, 1, 1, 1, 0, ", held, R"();
        INSERT INTO ZWACDCALLEVENTPARTICIPANT (Z_ENT, Z_OPT, Z1PARTICIPANTS, ZJIDSTRING)
            VALUES (3, 1, 30, ')",
                  kBo, "'), (3, 1, 31, '", kBo, "'), (3, 1, 32, '", kBo, "'), (3, 1, 33, '", kCy,
                  R"(');
        INSERT INTO ZWACDCALLEVENT (Z_ENT, Z_OPT, Z1CALLEVENTS, ZDATE, ZDURATION, ZCALLIDSTRING)
            VALUES (2, 1, 30, )",
                  held, " + 0.5, 1, 'Q'), (2, 1, 31, ", held, " + 0.5, 3, 'S'), (2, 1, 32, ", held,
                  " + 0.5, 4, 'T'), (2, 1, 33, ", held, " + 0.5, 5, 'U'), (2, 1, 7, ", held,
                  " + 1, 2, 'R');", test.phone_sql));
    RunSql(InOutput(CallsId()), test.transfer_sql);
    Merge();
    EXPECT_THAT(Calls("SELECT Z1CALLEVENTS, ZDURATION, ZCALLIDSTRING, ZISLIGHTWEIGHT, ZREMINDERID "
                      "FROM ZWACDCALLEVENT WHERE Z_PK > 1"),
                testing::ElementsAreArray(test.copied));
    EXPECT_THAT(
        Calls("SELECT Z1PARTICIPANTS, ZJIDSTRING FROM ZWACDCALLEVENTPARTICIPANT WHERE Z_PK > 1"),
        ElementsAre("2|cy", std::string("3|") + kBo, std::string("4|") + kBo,
                    std::string("5|") + kCy));
    EXPECT_TRUE(CountersCoverKeys(InOutput(CallsId())));
  }
}

TEST_F(IosMergeSideStores, LabelsMatchByNameAndNewOnesAvoidClashes) {
  WriteLabels({{"Paid", 0}, {"Late", 1}}, {{"Late", 9}, {"New", 1}, {"Own", 7}, {"Also new", 0}});
  RunSql(labels_, "UPDATE ZWASMBLABEL SET ZPREDEFINEDID = 7 * (Z_PK - 1), ZORDERINDEX = Z_PK");
  RunSql(phone_labels_,
         "UPDATE ZWASMBLABEL SET ZPREDEFINEDID = 3, ZORDERINDEX = 30, ZTYPE = 5 "
         "WHERE ZNAME = 'Own'");
  Merge();
  EXPECT_THAT(Labels("SELECT Z_PK, Z_ENT, Z_OPT, ZLABELID, ZNAME, ZCOLORID, ZPREDEFINEDID, "
                     "ZORDERINDEX, ZTYPE, ZISACTIVE, ZISIMMUTABLE FROM ZWASMBLABEL WHERE Z_PK > 2"),
              ElementsAre("3|1|3|3|New|2|8|3|4|1|0", "4|1|3|4|Own|7|3|30|5|1|0",
                          "5|1|3|5|Also new|2|9|3|4|1|0"));
  EXPECT_TRUE(CountersCoverKeys(labels_));
}

TEST_F(IosMergeSideStores, LabelsFollowTheirChatsToTheNewKeys) {
  WriteLabels({{"Paid", 0, {0}}}, {{"Twice", 1, {1}},
                                   {"Paid", 2, {0, 1, 2}},
                                   {"Twice", 3, {0}},
                                   {"Inactive", 4, {0}},
                                   {"Built in", 5, {0}}});
  RunSql(phone_labels_, R"(
      UPDATE ZWASMBLABEL SET ZISACTIVE = ZNAME <> 'Inactive', ZTYPE = 4 - (ZNAME = 'Built in');
      UPDATE ZWASMBLABELEDENTITYPROXY SET ZCONTACTJID = 'unknown' WHERE Z_PK = 3;
      INSERT INTO ZWASMBLABELEDENTITYPROXY (Z_PK, ZENTITYTYPE, ZCONTACTJID)
          SELECT 9, 1, ZCONTACTJID FROM ZWASMBLABELEDENTITYPROXY WHERE Z_PK = 1;
      INSERT INTO Z_1PROXIES VALUES (1, 9))");
  Merge();
  EXPECT_THAT(LabeledChats(), ElementsAre("1|1", "1|4", "2|1", "2|4", "3|4"));
  EXPECT_THAT(Labels("SELECT * FROM ZWASMBLABELEDENTITYPROXY WHERE Z_PK > 1"),
              ElementsAre(std::string("2|2|1|1|2|0|") + kCy + "|" + ChatEntityKey(4)));
}

TEST_F(IosMergeSideStores, LabelsThatAConversionPutOnThePhoneFindTheirChats) {
  WriteLabels({{"Paid", 0}}, {{"Paid", 0, {0, 1}}});
  RunSql(phone_labels_, "UPDATE ZWASMBLABELEDENTITYPROXY SET ZCONTACTJID = NULL");
  Merge();
  EXPECT_THAT(LabeledChats(), ElementsAre("1|1", "1|4"));
}

}  // namespace
}  // namespace quendal::test
