#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/JsonUtil.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/transfer/ChatStorageRestorers.h"
#include "whatsapp/transfer/ChatStorageUpdates.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

constexpr char kContactTable[] = R"(CREATE TABLE ZWAADDRESSBOOKCONTACT (Z_PK INTEGER PRIMARY KEY,
    Z_ENT, Z_OPT, ZABRECORDID, ZPHONESTATUS, ZSECTIONSORT, ZSORT, ZSPOTLIGHTSTATUS, ZABOUTTIMESTAMP,
    ZABOUTTEXT, ZFULLNAME, ZGIVENNAME, ZHIGHLIGHTEDNAME, ZIDENTIFIER, ZLOCALIZEDPHONENUMBER,
    ZPHONENUMBER, ZPHONENUMBERLABEL, ZSEARCHTOKENLIST, ZSECTIONTITLE, ZWHATSAPPID);
    INSERT INTO Z_PRIMARYKEY VALUES (99, 'WAAddressBookContact', 0, 0))";

Json::Value Parse(std::string_view text) {
  Json::Value value;
  EXPECT_EQ(StringToJson(text, value), kOk);
  return value;
}

class ChatStorageTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(db_.OpenTarget(path_), kOk);
    ASSERT_EQ(db_.Execute("PRAGMA synchronous = OFF"), kOk);
    ASSERT_EQ(db_.ExecuteAll(ChatStoreSchema()), kOk);
    ASSERT_EQ(WritePrimaryKeys(db_, InitialPrimaryKeys(kChatStoreEntities)), kOk);
    ASSERT_EQ(db_.Execute(kContactTable), kOk);
  }

  // Makes a table one that can be prepared against, but not read.
  void BreakReading(const std::string& table, const std::string& column) {
    ASSERT_EQ(db_.Execute("DROP TABLE " + table + "; CREATE VIEW " + table +
                          " AS SELECT abs(-9223372036854775808) AS Z_PK, 1 AS " + column +
                          ", 'a' AS ZMEMBERJID"),
              kOk);
  }

  Lines Rows(const std::string& columns_from_table) const {
    return Select(path_, "SELECT " + columns_from_table);
  }

  TempFolder folder_;
  const std::string path_ = folder_ / "ChatStorage.sqlite";
  SQLite3Wrapper db_;
};

TEST_F(ChatStorageTest, WritesOneRowPerOwner) {
  const Json::Value object = Parse(R"({"group_info_ent": 5, "ZCREATIONDATE": "600000000",
      "group_picture_id": 12, "ZSTATE": {}, "ZCREATORJID": true, "info_opt": 2,
      "ZRECEIPTINFO": "AAE="})");
  for (const int owner : {3, 3, 4}) {
    ASSERT_EQ(RestoreGroupInfo(db_, object, owner), kOk);
    ASSERT_EQ(RestoreMessageInfo(db_, owner == 3 ? object : Json::Value(), owner), kOk);
  }
  EXPECT_THAT(Rows("ZCHATSESSION, Z_ENT, ZCREATIONDATE, ZPICTUREID, ZSTATE, ZLASTMESSAGEOWNER, "
                   "ZCREATORJID, ZOWNERJID FROM ZWAGROUPINFO"),
              ElementsAre("3|5|600000000|12|0|NULL||NULL", "4|5|600000000|12|0|NULL||NULL"));
  EXPECT_THAT(Rows("ZMESSAGE, Z_OPT, ZRECEIPTINFO FROM ZWAMESSAGEINFO"),
              ElementsAre("3|2|x'0001'", "4|0|NULL"));
}

TEST_F(ChatStorageTest, WritesAMediaItemWithItsMention) {
  ASSERT_EQ(RestoreMediaItem(db_, Parse(R"({"media_restore": "a.mp4", "ZFILESIZE": 5000000000,
                                            "duration": 9, "ZLATITUDE": 1.5})")),
            kOk);
  ASSERT_EQ(RestoreMediaItem(db_, Parse(R"({"is_vcard": true, "ZWHATSAPPID": "155"})")), kOk);
  EXPECT_THAT(Rows("ZMEDIALOCALPATH, ZFILESIZE, ZMOVIEDURATION, ZLATITUDE, ZMEDIAURLDATE "
                   "FROM ZWAMEDIAITEM WHERE Z_PK = 1"),
              ElementsAre("a.mp4|5000000000|9|1.5|NULL"));
  EXPECT_THAT(Rows("ZMEDIAITEM, ZWHATSAPPID FROM ZWAVCARDMENTION"), ElementsAre("2|155"));
}

TEST_F(ChatStorageTest, PassesOverElementsThatTheTableHas) {
  const Json::Value list = Parse(R"([
      {"ZJID": "a", "ZIDENTIFIER": "a", "ZPUSHNAME": "", "ZGROUPJID": "g", "ZMEMBERJIDS": "ab"},
      {"ZJID": "a", "ZIDENTIFIER": "a", "ZPUSHNAME": "again", "ZGROUPJID": "ga", "ZMEMBERJIDS": "b"},
      {"ZJID": "o'b", "ZPUSHNAME": "Bob", "ZFULLNAME": "Bob", "ZGROUPJID": "g", "ZMEMBERJIDS": "ab"}
  ])");
  for (int round = 0; round < 2; ++round) {
    for (const auto restore :
         {RestoreContactInfo, RestoreGroupChange, RestoreProfileInfo, RestorePushNameInfo}) {
      ASSERT_EQ(restore(db_, list), kOk);
    }
  }
  EXPECT_THAT(Rows("ZJID, ZPUSHNAME FROM ZWAPROFILEPUSHNAME"), ElementsAre("a|", "o'b|Bob"));
  EXPECT_THAT(Rows("ZGROUPJID FROM ZWAGROUPMEMBERSCHANGE"), ElementsAre("g", "ga"));
  // A contact without an identifier is like no other.
  EXPECT_THAT(Rows("ZIDENTIFIER, ZFULLNAME FROM ZWAADDRESSBOOKCONTACT"),
              ElementsAre("a|NULL", "NULL|Bob", "NULL|Bob"));
  EXPECT_TRUE(ImgExistCheck(db_, "o'b"));
  EXPECT_FALSE(ImgExistCheck(db_, "c"));
}

TEST_F(ChatStorageTest, LinksRowsAndSetsTheCounters) {
  ASSERT_EQ(UpdateTableInfo(db_, "UPDATE Z_PRIMARYKEY SET Z_MAX = 77 WHERE Z_ENT IN (1, 7)"), kOk);
  RunSql(path_, R"(INSERT INTO ZWACHATSESSION (Z_PK, ZREMOVED) VALUES (1, 1);
      INSERT INTO ZWAMESSAGE (Z_PK) VALUES (2); INSERT INTO ZWAMEDIAITEM (Z_PK) VALUES (3);
      INSERT INTO ZWAVCARDMENTION (Z_PK) VALUES (4);
      INSERT INTO ZWAADDRESSBOOKCONTACT (Z_PK) VALUES (5);
      INSERT INTO ZWAGROUPMEMBER (Z_PK, ZCHATSESSION, ZMEMBERJID) VALUES (6, 1, 'a'))");
  int64_t member = -1;
  EXPECT_THAT(
      (std::vector{ResetRemoveChatSession(db_, 1), UpdateLastMessage(db_, 2, 1),
                   UpdateGroupInfo(db_, 8, 1), UpdateGroupInfo(db_, 0, 1),
                   UpdateMessageInfo(db_, 9, 2), UpdateMediaMessage(db_, 2, 3),
                   GetGroupMemberId(db_, "a", 1, member), GetGroupMemberId(db_, "a", 2, member),
                   UpdateWhatsAppTable(db_), UpdateWhatsAppContactTable(db_)}),
      testing::Each(kOk));
  EXPECT_EQ(member, 6);
  EXPECT_THAT(Rows("ZREMOVED, ZLASTMESSAGE, ZGROUPINFO, ZMESSAGEINFO, ZMESSAGE "
                   "FROM ZWACHATSESSION, ZWAMESSAGE, ZWAMEDIAITEM"),
              ElementsAre("0|2|8|9|2"));
  EXPECT_THAT(
      Rows("Z_NAME, Z_MAX FROM Z_PRIMARYKEY WHERE Z_MAX > 0"),
      ElementsAre("WABlackListItem|77", "WAChatSession|1", "WAGroupMember|6", "WAMediaItem|3",
                  "WAMessage|2", "WAVCardMention|4", "WAAddressBookContact|5"));

  RunSql(path_, "DROP TABLE ZWAVCARDMENTION");
  EXPECT_EQ(UpdateWhatsAppTable(db_), kOk);
}

TEST_F(ChatStorageTest, ReportsFailedLookupsAndWrites) {
  BreakReading("ZWAVCARDMENTION", "ZMEDIAITEM");
  BreakReading("ZWAGROUPMEMBER", "ZCHATSESSION");
  int64_t member = 0;
  EXPECT_EQ(RestoreVcard(db_, {}, 1), kErrorQuery);
  EXPECT_EQ(GetGroupMemberId(db_, "a", 1, member), kErrorQuery);
  EXPECT_EQ(UpdateWhatsAppTable(db_), kErrorQuery);

  ASSERT_EQ(db_.Execute("PRAGMA query_only = ON"), kOk);
  EXPECT_EQ(RestoreMediaItem(db_, {}), kErrorWrite);
  EXPECT_EQ(UpdateLastMessage(db_, 1, 1), kErrorWrite);
  EXPECT_EQ(UpdateMediaMessage(db_, 1, 1), kErrorUpdate);
  EXPECT_EQ(UpdateTableInfo(db_, "DELETE FROM ZWAMESSAGE"), kErrorUpdate);
  EXPECT_EQ(UpdateWhatsAppContactTable(db_), kErrorUpdate);
}

TEST(PackageMediaPathTest, AppendsThePairsThatHaveAName) {
  Json::Value pairs;
  PackageMediaPath(pairs, Parse(R"({"a": "", "b": "name", "x": "1", "y": "2"})"), "a", "b", "x",
                   "y");
  EXPECT_EQ(pairs, Parse(R"([{"name": "2"}])"));
}

}  // namespace
}  // namespace quendal::test
