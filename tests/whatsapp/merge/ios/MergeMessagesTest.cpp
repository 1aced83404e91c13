// Messages, their media items, and the list of files.

#include "common/StringUtil.h"
#include "job/RestoreProgressManager.h"
#include "tests/support/Transcript.h"
#include "tests/whatsapp/merge/ios/MergeFixture.h"
#include "whatsapp/merge/ios/MergeControlToIOS.h"
#include "whatsapp/merge/ios/MergeDataManger.h"
#include "whatsapp/merge/ios/ParseMergeData.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using IosMergeMessages = IosMergeTest;

constexpr char kCopied[] = " FROM ZWAMESSAGE WHERE Z_PK > 3";

// The chat's last message is its newest, which here is the converted one.
TEST_F(IosMergeMessages, FollowTheConvertedOnesEvenWhenOlder) {
  Write(Phone({{.chat = 1, .key_id = "P2", .text = "Second", .time = 1'500'000'001},
               {.chat = 1, .key_id = "P1", .text = "First", .time = 1'500'000'000}}));
  RunSql(phone_, "UPDATE ZWAMESSAGE SET ZSORT = 10 - Z_PK");
  RunSql(transfer_, R"(UPDATE ZWAMESSAGE SET ZSORT = 40 WHERE Z_PK = 1;
                       UPDATE ZWACHATSESSION SET ZMESSAGECOUNTER = 7)");
  EXPECT_EQ(Merge().text, "null");
  EXPECT_THAT(Merged("SELECT Z_PK, ZSTANZAID, ZSORT, ZLASTSESSION FROM ZWAMESSAGE "
                     "WHERE ZCHATSESSION = 1"),
              ElementsAre("1|T1|40|1", "4|P1|41|NULL", "5|P2|42|NULL"));
  EXPECT_THAT(Merged("SELECT ZMESSAGECOUNTER, ZLASTMESSAGE, ZLASTMESSAGEDATE FROM ZWACHATSESSION "
                     "WHERE Z_PK = 1"),
              ElementsAre("9|1|621692800"));
}

// A phone's own index may give a chat's rows in the order of its places rather than of its keys.
TEST_F(IosMergeMessages, ArriveEachOnceWhateverOrderThePhonesIndexGivesThem) {
  Write(Phone({{.chat = 1, .key_id = "P1", .text = "One", .time = 1'500'000'000},
               {.chat = 1, .key_id = "P2", .text = "Two", .time = 1'500'000'001},
               {.chat = 1, .key_id = "P3", .text = "Three", .time = 1'500'000'002},
               {.chat = 1, .key_id = "P4", .text = "Four", .time = 1'500'000'003}}));
  RunSql(phone_, R"(UPDATE ZWAMESSAGE SET ZSORT = 10 - Z_PK;
                    CREATE INDEX ZWAMESSAGE_ZCHATSESSION_ZSORT ON ZWAMESSAGE (ZCHATSESSION, ZSORT))");
  Merge();
  EXPECT_THAT(Merged(std::string("SELECT ZSTANZAID, ZTEXT") + kCopied + " ORDER BY ZSORT"),
              ElementsAre("P4|Four", "P3|Three", "P2|Two", "P1|One"));
}

// A twin takes the phone's time, here earlier than the converted one's, and its chat the same; one
// earlier than another message leaves that one the newest.
TEST_F(IosMergeMessages, GiveTheirChatTheTimeOfItsNewestOneAsThePhoneHasIt) {
  const struct {
    std::string name;
    int64_t phone_time;
    std::string newest;
  } cases[] = {
      {"still the newest", 1'600'000'030, "T4|621692830|T4"},
      {"earlier than another", 1'599'999'990, "T1|621692800|T1"},
  };
  for (const auto& [name, phone_time, newest] : cases) {
    SCOPED_TRACE(name);
    Remove(backup_);
    Remove(out_);
    History converted = Converted();
    converted.messages = {{.chat = 0, .key_id = "T1", .text = "Hello"},
                          {.chat = 0, .key_id = "T4", .text = "Later", .time = 1'600'000'060}};
    Write(Phone({{.chat = 1, .key_id = "T4", .text = "Later", .time = phone_time}}), converted);
    Merge();
    EXPECT_THAT(Merged("SELECT m.ZSTANZAID, c.ZLASTMESSAGEDATE, (SELECT group_concat(l.ZSTANZAID) "
                       "FROM ZWAMESSAGE l WHERE l.ZLASTSESSION = c.Z_PK) FROM ZWACHATSESSION c "
                       "JOIN ZWAMESSAGE m ON m.Z_PK = c.ZLASTMESSAGE AND m.ZMESSAGEDATE = "
                       "c.ZLASTMESSAGEDATE WHERE c.Z_PK = 1"),
                ElementsAre(newest));
  }
}

// A copy takes the phone's data items, such as a link's preview, and so does a twin, in place of
// those that the conversion wrote; where the phone's message has none, the held ones stay.
TEST_F(IosMergeMessages, TakeThePhonesDataItemsWhereItHasAny) {
  const std::string phone_items =
      "INSERT INTO ZWAMESSAGEDATAITEM (Z_ENT, Z_OPT, ZINDEX, ZMESSAGE, ZCONTENT1, ZTITLE, "
      "ZSUMMARY, ZDATE) VALUES (10, 1, 0, 1, 'https://example.org/menu', 'Menu of the week', "
      "'What we cook', 700000000.5), (10, 1, 1, 1, 'https://example.org/wine', 'Wines', '', NULL)";
  const std::string held_item =
      "INSERT INTO ZWAMESSAGEDATAITEM (Z_ENT, Z_OPT, ZINDEX, ZMESSAGE, ZCHATJID, ZCONTENT1, "
      "ZMATCHEDTEXT) VALUES (10, 1, 0, 1, 'p1', 'https://example.org/menu', "
      "'https://example.org/menu')";
  const std::string phones[] = {
      "0|NULL|https://example.org/menu|Menu of the week|What we cook|"
      "700000000.5",
      "1|NULL|https://example.org/wine|Wines|NULL|NULL"};
  const std::string helds[] = {"0|p1|https://example.org/menu|NULL|NULL|NULL"};
  const struct {
    std::string name;
    std::string key_id;
    std::string phone_sql;
    std::string transfer_sql;
    Lines items;
  } cases[] = {
      {"the phone's in place of the conversion's",
       "T1",
       phone_items,
       held_item,
       {phones[0], phones[1]}},
      {"the phone's where the held one has none", "T1", phone_items, "", {phones[0], phones[1]}},
      {"the held ones where the phone has none", "T1", "", held_item, {helds[0]}},
      {"the phone's, of a message that is copied",
       "P1",
       phone_items,
       held_item,
       {phones[0], phones[1]}},
  };
  for (const auto& [name, key_id, phone_sql, transfer_sql, items] : cases) {
    SCOPED_TRACE(name);
    Remove(backup_);
    Remove(out_);
    Write(Phone({{.chat = 1, .key_id = key_id, .text = "https://example.org/menu"}}));
    if (!phone_sql.empty()) RunSql(phone_, phone_sql);
    if (!transfer_sql.empty()) RunSql(transfer_, transfer_sql);
    Merge();
    EXPECT_EQ(Merged("SELECT d.ZINDEX, d.ZCHATJID, d.ZCONTENT1, d.ZTITLE, d.ZSUMMARY, d.ZDATE "
                     "FROM ZWAMESSAGEDATAITEM d JOIN ZWAMESSAGE m ON m.Z_PK = d.ZMESSAGE "
                     "WHERE m.ZSTANZAID = '" +
                     key_id + "' ORDER BY d.ZINDEX"),
              items);
  }
}

// Every value but the keys, the app's own counts and states too, and NULL where the phone has it.
TEST_F(IosMergeMessages, KeepTheirColumnsAndThoseOfTheirMedia) {
  Write(Phone({{.chat = 0, .key_id = "P1", .kind = Kind::kImage},
               {.chat = 0, .key_id = "P2", .text = "Hi"}}));
  RunSql(phone_, R"(
      UPDATE ZWAMESSAGE SET ZFLAGS = 5000000000, ZGROUPEVENTTYPE = 2, ZISFROMME = 2, ZSTARRED = 4,
          ZMESSAGESTATUS = 6, ZMESSAGEDATE = 10.5, ZSENTDATE = 11, ZFROMJID = 'from', ZTOJID = 'to',
          ZMEDIASECTIONID = '2020-01', ZTEXT = 'text', ZCHILDMESSAGESDELIVEREDCOUNT = 2,
          ZCHILDMESSAGESPLAYEDCOUNT = 1, ZCHILDMESSAGESREADCOUNT = 3, ZDATAITEMVERSION = 5,
          ZDOCID = 77, ZENCRETRYCOUNT = 9, ZFILTEREDRECIPIENTCOUNT = 4, ZMESSAGEERRORSTATUS = 7,
          ZSPOTLIGHTSTATUS = 1, ZPHASH = '2:Vx3f', ZPUSHNAME = 'push' WHERE ZSTANZAID = 'P1';
      UPDATE ZWAMESSAGE SET ZCHILDMESSAGESDELIVEREDCOUNT = NULL, ZCHILDMESSAGESPLAYEDCOUNT = NULL,
          ZCHILDMESSAGESREADCOUNT = NULL, ZDATAITEMVERSION = NULL, ZENCRETRYCOUNT = NULL,
          ZFILTEREDRECIPIENTCOUNT = NULL, ZMESSAGEERRORSTATUS = NULL, ZSPOTLIGHTSTATUS = NULL
          WHERE ZSTANZAID = 'P2';
      UPDATE ZWAMEDIAITEM SET ZFILESIZE = 2147483648, ZMEDIAORIGIN = -2, ZMOVIEDURATION = -3,
          ZLATITUDE = 4.5, ZLONGITUDE = 5.5, ZAUTHORNAME = 'author', ZMEDIALOCALPATH = 'path',
          ZMEDIAURL = 'url', ZTITLE = 'title', ZVCARDNAME = 'name', ZVCARDSTRING = 'card',
          ZXMPPTHUMBPATH = 'thumb', ZMEDIAKEY = x'00ab', ZMETADATA = x'cd', ZCLOUDSTATUS = 9,
          ZASPECTRATIO = 1.5, ZHACCURACY = 65, ZCOLLECTIONNAME = 'Favourites',
          ZTHUMBNAILLOCALPATH = 'Media/P1.thumb')");
  RunSql(transfer_, "DELETE FROM ZWAMEDIAITEM; UPDATE ZWAMESSAGE SET ZMEDIAITEM = NULL");
  EXPECT_EQ(Merge().text, "null");  // The manifest does not know that path.
  EXPECT_THAT(Merged(std::string("SELECT *") + kCopied),
              ElementsAre("4|9|1|2|1|3|5|77|9|4|5000000000|2|0|7|6|1|1|1|1|4|NULL|NULL|1|NULL|"
                          "NULL|10.5|11|from|2020-01|2:Vx3f|push|P1|text|to",
                          "5|9|1|NULL|NULL|NULL|NULL|NULL|NULL|NULL|0|2|0|NULL|8|0|2|NULL|NULL|4|"
                          "NULL|4|NULL|NULL|NULL|621692800|621692800|15550000003@s.whatsapp.net|"
                          "NULL|NULL|NULL|P2|Hi|NULL"));
  EXPECT_THAT(Merged("SELECT * FROM ZWAMEDIAITEM"),
              ElementsAre("1|8|1|9|2147483648|-2|0|4|1.5|65.0|4.5|5.5|NULL|author|Favourites|path|"
                          "url|Media/P1.thumb|title|name|card|thumb|x'00ab'|x'cd'"));
}

// A store of an older version of the app lacks the newer columns: a copy holds there what a
// converter writes, and a twin keeps what the conversion wrote. A data item, which a twin takes
// from the phone too, holds in either what a converter writes.
TEST_F(IosMergeMessages, FromAnOlderStoreHoldWhatAConverterWritesInTheColumnsThatItLacks) {
  Write(Phone({{.chat = 0, .key_id = "P1", .kind = Kind::kImage},
               {.chat = 1, .key_id = "T1", .text = "Hello"}}));
  RunSql(phone_, R"(
      INSERT INTO ZWAMESSAGEDATAITEM (Z_ENT, Z_OPT, ZINDEX, ZOWNSTHUMBNAIL, ZTYPE, ZMESSAGE,
          ZCHATJID, ZCONTENT1, ZSENDERJID)
      SELECT 10, 1, 0, 1, 3, Z_PK, '15550000002@s.whatsapp.net', 'https://example.org/menu',
          '15550000003@s.whatsapp.net' FROM ZWAMESSAGE WHERE ZSTANZAID IN ('P1', 'T1');
      ALTER TABLE ZWAMESSAGEDATAITEM DROP COLUMN ZOWNSTHUMBNAIL;
      ALTER TABLE ZWAMESSAGEDATAITEM DROP COLUMN ZTYPE;
      ALTER TABLE ZWAMESSAGEDATAITEM DROP COLUMN ZCHATJID;
      ALTER TABLE ZWAMESSAGEDATAITEM DROP COLUMN ZSENDERJID;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZCHILDMESSAGESDELIVEREDCOUNT;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZCHILDMESSAGESPLAYEDCOUNT;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZCHILDMESSAGESREADCOUNT;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZDATAITEMVERSION;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZDOCID;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZENCRETRYCOUNT;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZFILTEREDRECIPIENTCOUNT;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZMESSAGEERRORSTATUS;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZSPOTLIGHTSTATUS;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZPHASH;
      ALTER TABLE ZWAMESSAGE DROP COLUMN ZPUSHNAME;
      ALTER TABLE ZWAMEDIAITEM DROP COLUMN ZCLOUDSTATUS;
      ALTER TABLE ZWAMEDIAITEM DROP COLUMN ZASPECTRATIO;
      ALTER TABLE ZWAMEDIAITEM DROP COLUMN ZHACCURACY;
      ALTER TABLE ZWAMEDIAITEM DROP COLUMN ZCOLLECTIONNAME;
      ALTER TABLE ZWAMEDIAITEM DROP COLUMN ZTHUMBNAILLOCALPATH)");
  const std::string app_columns =
      "SELECT ZSTANZAID, ZCHILDMESSAGESDELIVEREDCOUNT, ZCHILDMESSAGESPLAYEDCOUNT, "
      "ZCHILDMESSAGESREADCOUNT, ZDATAITEMVERSION, ZDOCID, ZENCRETRYCOUNT, "
      "ZFILTEREDRECIPIENTCOUNT, ZMESSAGEERRORSTATUS, ZSPOTLIGHTSTATUS, ZPHASH, ZPUSHNAME "
      "FROM ZWAMESSAGE WHERE ZSTANZAID IN ('P1', 'T1') ORDER BY 1";
  const Lines converted = Merged(app_columns);
  ASSERT_THAT(converted, ElementsAre("T1|0|0|0|3|NULL|0|0|0|-32768|NULL|NULL"));
  Merge();
  EXPECT_THAT(Merged(app_columns),
              ElementsAre("P1|0|0|0|3|NULL|0|0|0|-32768|NULL|NULL", converted[0]));
  EXPECT_THAT(Merged("SELECT ZCLOUDSTATUS, ZASPECTRATIO, ZHACCURACY, ZCOLLECTIONNAME, "
                     "ZTHUMBNAILLOCALPATH FROM ZWAMEDIAITEM WHERE ZMESSAGE = 4"),
              ElementsAre("0|0.0|0.0|NULL|NULL"));
  EXPECT_THAT(Merged("SELECT m.ZSTANZAID, d.ZINDEX, d.ZOWNSTHUMBNAIL, d.ZTYPE, d.ZCHATJID, "
                     "d.ZCONTENT1, d.ZSENDERJID FROM ZWAMESSAGEDATAITEM d JOIN ZWAMESSAGE m "
                     "ON m.Z_PK = d.ZMESSAGE ORDER BY 1"),
              ElementsAre("P1|0|NULL|0|p1|https://example.org/menu|NULL",
                          "T1|0|NULL|0|p1|https://example.org/menu|NULL"));
}

// A conversion rewrites texts, types and seconds, so only chat, stanza id and direction tell, and
// for a group event the actor where both rows name one.
TEST_F(IosMergeMessages, AreKnownByChatStanzaIdAndDirection) {
  using Message = samples::whatsapp::Message;
  const Message hello{.chat = 1, .key_id = "T1", .text = "Hello"};
  const Message renamed{
      .chat = 3, .key_id = "T2", .text = "Dinner?", .sender = kBo, .kind = Kind::kGroupRenamed};
  const std::string held_twice =
      "INSERT INTO ZWAMESSAGE (ZCHATSESSION, ZSTANZAID, ZMESSAGETYPE, ZMESSAGEDATE, ZTEXT) "
      "SELECT ZCHATSESSION, ZSTANZAID, ZMESSAGETYPE, ZMESSAGEDATE, 'Hello there' FROM ZWAMESSAGE "
      "WHERE ZSTANZAID = 'T1'";
  const std::string held_renamed =
      "UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 6, ZGROUPEVENTTYPE = 1 WHERE ZSTANZAID = 'T2'";
  const struct {
    std::string name;
    Message message;
    std::string phone_sql;
    std::string transfer_sql;
    int copies;
  } cases[] = {
      {"another text", {.chat = 1, .key_id = "T1", .text = "Hello!"}, "", "", 0},
      {"another second", hello, "UPDATE ZWAMESSAGE SET ZMESSAGEDATE = ZMESSAGEDATE + 3600", "", 0},
      {"a link", hello, "UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 7", "", 0},
      {"another direction",
       {.chat = 1, .key_id = "T1", .text = "Hello", .from_me = true},
       "",
       "",
       1},
      {"another chat", {.chat = 2, .key_id = "T1", .text = "Hello"}, "", "", 1},
      {"another stanza id", {.chat = 1, .key_id = "t1", .text = "Hello"}, "", "", 1},
      {"held twice, one alike",
       {.chat = 1, .key_id = "T1", .text = "Hello there"},
       "",
       held_twice,
       0},
      {"held twice, none alike", {.chat = 1, .key_id = "T1", .text = "Hi"}, "", held_twice, 1},
      {"an event by its actor", renamed, "", held_renamed, 0},
      {"an event written as the owner's", renamed, "UPDATE ZWAMESSAGE SET ZISFROMME = 1",
       held_renamed, 0},
      {"an event by another actor",
       {.chat = 3, .key_id = "T2", .sender = kAda, .kind = Kind::kGroupRenamed},
       "",
       held_renamed,
       1},
      {"an event whose actor was lost",
       {.chat = 3, .key_id = "T2", .sender = kAda, .kind = Kind::kGroupRenamed},
       "",
       held_renamed + "; UPDATE ZWAMESSAGE SET ZGROUPMEMBER = NULL",
       0},
  };
  for (const auto& [name, message, phone_sql, transfer_sql, copies] : cases) {
    SCOPED_TRACE(name);
    Remove(backup_);
    Remove(out_);
    Write(Phone({message}));
    if (!phone_sql.empty()) RunSql(phone_, phone_sql);
    if (!transfer_sql.empty()) RunSql(transfer_, transfer_sql);
    const int64_t held = SelectInt(transfer_, "SELECT count(*) FROM ZWAMESSAGE");
    Merge();
    EXPECT_EQ(SelectInt(transfer_, "SELECT count(*) FROM ZWAMESSAGE"), held + copies);
  }
}

// Where the phone holds a stanza id more than once, what else it holds tells which is the twin.
TEST_F(IosMergeMessages, WhereTheStanzaIdRepeatsAreSkippedOnlyWhenNothingElseDiffers) {
  const samples::whatsapp::Message twin{.chat = 1, .key_id = "T1", .text = "Hello"};
  Write(Phone(std::vector(9, twin)));
  RunSql(phone_, R"(
      UPDATE ZWAMESSAGE SET ZFLAGS = Z_PK;
      UPDATE ZWAMESSAGE SET ZSTANZAID = 't1' WHERE Z_PK = 1;
      UPDATE ZWAMESSAGE SET ZISFROMME = 1 WHERE Z_PK = 2;
      UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 1 WHERE Z_PK = 3;
      UPDATE ZWAMESSAGE SET ZTEXT = 'Hello!' WHERE Z_PK = 4;
      UPDATE ZWAMESSAGE SET ZMESSAGEDATE = ZMESSAGEDATE - 0.1 WHERE Z_PK = 5;
      UPDATE ZWAMESSAGE SET ZCHATSESSION = 1 WHERE Z_PK = 6;
      INSERT INTO ZWAMEDIAITEM (ZMESSAGE, ZMEDIALOCALPATH) VALUES (7, 'Media/a.jpg'), (8, '');
      UPDATE ZWAMESSAGE SET ZMESSAGEDATE = ZMESSAGEDATE + 0.9 WHERE Z_PK = 8)");
  Merge();
  EXPECT_THAT(
      Merged(std::string("SELECT ZFLAGS, ZSORT - (SELECT ZSORT FROM ZWAMESSAGE), "
                         "ZLASTSESSION") +
             kCopied + " AND ZCHATSESSION = 1"),
      ElementsAre("1|1|NULL", "2|2|NULL", "3|3|NULL", "4|4|NULL", "5|5|NULL", "8|6|1", "9|7|NULL"));
  EXPECT_THAT(Merged(std::string("SELECT ZFLAGS") + kCopied + " AND ZCHATSESSION = 4"),
              ElementsAre("6"));
}

// Without a stanza id, kind, text and second tell. An iPhone marks a medium that it received with
// group event 2 and keeps its caption or card out of the text, and stores a link as type 7; a
// conversion does none of these, and the phone's rows come back.
TEST_F(IosMergeMessages, WithoutAStanzaIdAreKnownByWhatAConversionKeeps) {
  using Message = samples::whatsapp::Message;
  const std::string card = "BEGIN:VCARD\nVERSION:3.0\nFN:Dee\nTEL:+15550000004\nEND:VCARD";
  const std::vector<Message> both = {{.key_id = "I", .text = "Menu", .kind = Kind::kImage},
                                     {.key_id = "C", .text = card, .kind = Kind::kContactCard},
                                     {.key_id = "L", .text = "https://example.org/menu"}};
  History converted = Converted();
  converted.messages = both;
  std::vector<Message> phone = both;
  phone.push_back({.key_id = "H", .text = "Hello"});
  for (Message& message : phone) message.chat = 1;
  Write(Phone(phone), converted);
  RunSql(phone_,
         "UPDATE ZWAMESSAGE SET ZSTANZAID = NULL, ZMESSAGETYPE = iif(ZTEXT LIKE 'https:%', 7, "
         "ZMESSAGETYPE)");
  RunSql(transfer_, "UPDATE ZWAMESSAGE SET ZSTANZAID = NULL");
  ASSERT_THAT(Select(phone_, "SELECT ZMESSAGETYPE, ZGROUPEVENTTYPE, ZTEXT FROM ZWAMESSAGE"),
              ElementsAre("1|2|NULL", "4|2|NULL", "7|2|https://example.org/menu", "0|2|Hello"));
  Merge();
  EXPECT_THAT(Merged("SELECT ZMESSAGETYPE, ZTEXT FROM ZWAMESSAGE ORDER BY ZSORT"),
              ElementsAre("1|NULL", "4|NULL", "7|https://example.org/menu", "0|Hello"));
}

// An iPhone that still holds its history gets it back: the phone marks what it received with group
// event 2, the conversion writes 0 there.
TEST_F(IosMergeMessages, ThatBothHoldArriveOnceWhateverGroupEventTheyCarry) {
  constexpr int64_t kTime = 1'600'000'000;
  const History both = {
      .chats = {{kAda, "Ada"}, {kFamily, "Family", {kAda, kBo}}},
      .messages = {{.chat = 0, .key_id = "A1", .text = "Hello", .time = kTime},
                   {.chat = 0, .key_id = "A2", .text = "Hi", .time = kTime + 60, .from_me = true},
                   {.chat = 1, .key_id = "G1", .text = "Dinner?", .time = kTime, .sender = kBo},
                   {.chat = 1, .key_id = "G2", .text = "Yes", .time = kTime + 1, .from_me = true},
                   {.chat = 1,
                    .key_id = "G3",
                    .text = "Family dinners",
                    .time = kTime + 2,
                    .sender = kAda,
                    .kind = Kind::kGroupRenamed}}};
  Write(both, both);
  ASSERT_THAT(Select(phone_, "SELECT ZSTANZAID, ZMESSAGETYPE, ZGROUPEVENTTYPE FROM ZWAMESSAGE"),
              ElementsAre("A1|0|2", "A2|0|0", "G1|0|2", "G2|0|0", "G3|6|1"));
  // Before the renaming, an event of another type at the same stanza, second and text.
  RunSql(phone_, R"(
      INSERT INTO ZWAMESSAGE (Z_ENT, Z_OPT, ZCHATSESSION, ZSORT, ZSTANZAID, ZMESSAGETYPE,
          ZGROUPEVENTTYPE, ZMESSAGESTATUS, ZMESSAGEDATE, ZISFROMME, ZTEXT, ZGROUPMEMBER)
      SELECT Z_ENT, Z_OPT, ZCHATSESSION, ZSORT, ZSTANZAID, ZMESSAGETYPE, 3, ZMESSAGESTATUS,
          ZMESSAGEDATE, ZISFROMME, ZTEXT, ZGROUPMEMBER FROM ZWAMESSAGE WHERE ZSTANZAID = 'G3';
      UPDATE ZWAMESSAGE SET ZSORT = ZSORT + 1 WHERE ZSTANZAID = 'G3' AND ZGROUPEVENTTYPE = 1)");
  Transcript expected = ReadIosTranscript(transfer_);
  expected.push_back(expected.back());

  Merge();

  EXPECT_TRUE(SameMessages(ReadIosTranscript(transfer_), expected));
  EXPECT_THAT(
      Merged("SELECT ZGROUPEVENTTYPE FROM ZWAMESSAGE WHERE ZSTANZAID = 'G3' ORDER BY ZSORT"),
      ElementsAre("1", "3"));
}

// A phone that an earlier conversion filled may hold texts cut inside an emoji (half a surrogate
// pair) or in Latin-1; what the merge writes is valid UTF-8, and such a text is still its twin's.
TEST_F(IosMergeMessages, AreStoredAsValidUtf8AndKnowTheirTwinsByIt) {
  constexpr char kCut[] = "Haha\xED\xA0\xBD";
  History converted = Converted();
  converted.messages = {{.chat = 0, .key_id = "T1", .text = "Haha\uFFFD\uFFFD\uFFFD"}};
  Write(Phone({{.chat = 1, .key_id = "T1", .text = kCut},
               {.chat = 1, .key_id = "P1", .text = "caf\xE9"},
               {.chat = 0, .key_id = "P2", .text = "é😀 \uFFFD"},
               {.chat = 0, .key_id = "P3", .kind = Kind::kImage}}),
        converted);
  RunSql(phone_, R"(
      UPDATE ZWACHATSESSION SET ZPARTNERNAME = CAST(x'4379E9' AS TEXT) WHERE ZCONTACTJID LIKE '%3@%';
      UPDATE ZWAMEDIAITEM SET ZTITLE = CAST(x'48616861EDA0BD' AS TEXT), ZAUTHORNAME = 'é';)");
  Merge();
  EXPECT_THAT(InvalidTexts(transfer_), ElementsAre());
  EXPECT_THAT(Merged("SELECT ZSTANZAID, ZTEXT FROM ZWAMESSAGE ORDER BY Z_PK"),
              ElementsAre("T1|Haha\uFFFD\uFFFD\uFFFD", "P1|caf\uFFFD", "P2|é😀 \uFFFD", "P3|NULL"));
  EXPECT_THAT(Merged("SELECT ZPARTNERNAME FROM ZWACHATSESSION WHERE ZCONTACTJID = '" +
                     std::string(kCy) + "'"),
              ElementsAre("Cy\uFFFD"));
  EXPECT_THAT(Merged("SELECT ZTITLE, ZAUTHORNAME FROM ZWAMEDIAITEM WHERE ZTITLE NOT NULL"),
              ElementsAre("Haha\uFFFD\uFFFD\uFFFD|é"));
}

// A phone's broken caption or other text of a twin's item is the converted one, which the
// conversion repaired: it tells of no edit, and a second run finds nothing to change.
TEST_F(IosMergeMessages, KnowTheBrokenTextsOfTheirTwinsItemInTheirRepairedForm) {
  History converted = Converted();
  converted.messages = {{.chat = 0, .key_id = "I1", .kind = Kind::kImage}};
  Write(Phone({{.chat = 1, .key_id = "I1", .kind = Kind::kImage}}), converted);
  RunSql(phone_,
         "UPDATE ZWAMEDIAITEM SET ZTITLE = CAST(x'48616861EDA0BD' AS TEXT), "
         "ZAUTHORNAME = CAST(x'636166E9' AS TEXT)");
  RunSql(transfer_,
         "UPDATE ZWAMEDIAITEM SET ZTITLE = 'Haha\uFFFD\uFFFD\uFFFD', ZAUTHORNAME = 'caf\uFFFD'");
  const CapturedLog log;
  Merge();
  EXPECT_THAT(log.text(), Not(HasSubstr("texts of the phone that the converted ones differ from")));
  EXPECT_THAT(Merged("SELECT ZTITLE, ZAUTHORNAME FROM ZWAMEDIAITEM"),
              ElementsAre("Haha\uFFFD\uFFFD\uFFFD|caf\uFFFD"));
}

// A conversion made before texts were repaired holds them as the phone had them; the repaired text
// is the same, so it stays as the merge writes every text.
TEST_F(IosMergeMessages, KnowTheTwinOfABrokenTextThatTheTransferHoldsAsItWas) {
  constexpr char kCut[] = "Haha\xED\xA0\xBD";
  History converted = Converted();
  converted.messages = {{.chat = 0, .key_id = "T1", .text = kCut}};
  Write(Phone({{.chat = 1, .key_id = "T1", .text = kCut}}), converted);
  RunSql(transfer_, "UPDATE ZWAMESSAGE SET ZTEXT = CAST(x'48616861EDA0BD' AS TEXT)");
  Merge();
  EXPECT_THAT(Merged("SELECT ZSTANZAID, ZTEXT FROM ZWAMESSAGE ORDER BY Z_PK"),
              ElementsAre("T1|Haha\uFFFD\uFFFD\uFFFD"));
}

TEST_F(IosMergeMessages, AreTheTwinOfOneGroupEventAtMost) {
  const samples::whatsapp::Message event{.chat = 3, .key_id = "E", .sender = kBo};
  Write(Phone({event, event, event}));
  const std::string events =
      "UPDATE ZWAMESSAGE SET ZSTANZAID = NULL, ZTEXT = NULL, ZMESSAGETYPE = 6, "
      "ZMESSAGEDATE = 600000000.5";
  RunSql(phone_, events + ", ZGROUPEVENTTYPE = iif(Z_PK = 1, 2, 1)");
  RunSql(transfer_, events + ", ZGROUPEVENTTYPE = 1 WHERE ZSTANZAID = 'T2'");
  Merge();
  EXPECT_THAT(Merged("SELECT ZGROUPEVENTTYPE FROM ZWAMESSAGE WHERE ZCHATSESSION = 3 ORDER BY Z_PK"),
              ElementsAre("1", "2", "1"));
}

// A star is the user's, and a text that differs may be an edit on either side: the held one stays,
// and the log says so.
TEST_F(IosMergeMessages, KeepTheStarOfEitherTwinAndTheHeldText) {
  Write(Phone({{.chat = 1, .key_id = "T1", .text = "Hello!"},
               {.chat = 3, .key_id = "T2", .text = "Dinner?", .sender = kBo}}));
  RunSql(phone_, "UPDATE ZWAMESSAGE SET ZSTARRED = ZSTANZAID = 'T1', ZMESSAGESTATUS = 8");
  RunSql(transfer_,
         "UPDATE ZWAMESSAGE SET ZSTARRED = iif(ZSTANZAID = 'T2', 1, NULL), ZMESSAGESTATUS = 5");
  const CapturedLog log;
  Merge();
  EXPECT_THAT(Merged("SELECT ZSTANZAID, ZSTARRED, ZMESSAGESTATUS, ZTEXT FROM ZWAMESSAGE"),
              ElementsAre("T1|1|8|Hello", "T2|1|8|Dinner?", "T3|NULL|5|NULL"));
  EXPECT_THAT(log.text(), HasSubstr("texts of the phone that the converted ones differ from: 1"));
}

// Receipts may have come on the other phone after the move: of a message that the owner sent, the
// held status stays where it comes later than the phone's, as a sent message's statuses come
// (sending 3, on the server 1, delivered 6, read 5 or 8). Of a received one, the phone's stays.
TEST_F(IosMergeMessages, KeepTheHeldStatusOfASentMessageWhereItCameLater) {
  const struct {
    std::string name;
    bool from_me;
    int phone_status;
    int held_status;
    int status;
  } cases[] = {
      {"delivered after the move", true, 1, 6, 6},
      {"read after the move", true, 6, 8, 8},
      {"sending, before on the server", true, 1, 3, 1},
      {"read on both", true, 8, 5, 8},
      {"of a status the phone's is not", true, 0, 1, 1},
      {"received, whatever the conversion wrote", false, 8, 10, 8},
      {"received, of none", false, 0, 5, 0},
  };
  for (const auto& [name, from_me, phone_status, held_status, status] : cases) {
    SCOPED_TRACE(name);
    Remove(backup_);
    Remove(out_);
    History converted = Converted();
    converted.messages = {
        samples::whatsapp::Message{.chat = 0, .key_id = "T1", .text = "Hello", .from_me = from_me}};
    Write(Phone({{.chat = 1, .key_id = "T1", .text = "Hello", .from_me = from_me}}), converted);
    RunSql(phone_, "UPDATE ZWAMESSAGE SET ZMESSAGESTATUS = " + std::to_string(phone_status));
    RunSql(transfer_, "UPDATE ZWAMESSAGE SET ZMESSAGESTATUS = " + std::to_string(held_status) +
                          " WHERE ZSTANZAID = 'T1'");
    Merge();
    EXPECT_THAT(Merged("SELECT ZISFROMME, ZMESSAGESTATUS FROM ZWAMESSAGE WHERE ZSTANZAID = 'T1'"),
                ElementsAre(std::to_string(int{from_me}) + "|" + std::to_string(status)));
  }
}

// Many twins that differ in different columns: each takes the phone's values, NULL too, as a copy
// holds them, here a 0 where the held row has NULL, whatever the twins written with it differ in:
// one in a column that no other does, and one in many.
TEST_F(IosMergeMessages, TakeThePhonesValuesInTheColumnsThatEachDiffersInHoweverManyCome) {
  constexpr int kTwins = 80;
  constexpr int kNewColumnAt = 37;
  constexpr int kManyColumnsAt = 50;
  const auto messages = [](size_t chat) {
    return samples::whatsapp::Messages(kTwins, [chat](size_t i) {
      return samples::whatsapp::Message{
          .chat = chat, .key_id = Concat("T", std::to_string(i)), .text = "Hi"};
    });
  };
  History converted = Converted();
  converted.messages = messages(0);
  Write(Phone(messages(1)), converted);
  const std::string number = "CAST(substr(ZSTANZAID, 2) AS INTEGER)";
  const std::string counts =
      "ZCHILDMESSAGESDELIVEREDCOUNT, ZCHILDMESSAGESPLAYEDCOUNT, ZCHILDMESSAGESREADCOUNT, "
      "ZENCRETRYCOUNT, ZFILTEREDRECIPIENTCOUNT, ZMESSAGEERRORSTATUS, ZSPOTLIGHTSTATUS";
  const std::string many = Concat("iif(", number, " = ", std::to_string(kManyColumnsAt), ", 1, 0)");
  RunSql(phone_, Concat("UPDATE ZWAMESSAGE SET ZMESSAGESTATUS = 8, ZFLAGS = iif(", number,
                        " % 5 = 0, 7, 0), ZPUSHNAME = iif(", number,
                        " % 4 = 0, NULL, 'held'), ZDOCID = iif(", number, " = ",
                        std::to_string(kNewColumnAt), ", 99, NULL), (", counts, ") = (", many, ", ",
                        many, ", ", many, ", ", many, ", ", many, ", ", many, ", ", many, ")"));
  RunSql(transfer_, Concat("UPDATE ZWAMESSAGE SET ZMESSAGESTATUS = 5, ZFLAGS = NULL, "
                           "ZPUSHNAME = 'held', ZDOCID = NULL, (",
                           counts, ") = (0, 0, 0, 0, 0, 0, 0)"));
  Merge();
  std::vector<std::string> expected;
  expected.reserve(kTwins);
  for (int i = 0; i < kTwins; ++i) {
    expected.push_back(Concat("T", std::to_string(i), "|8|", i % 5 == 0 ? "7" : "0", "|",
                              i % 4 == 0 ? "NULL" : "held", "|", i == kNewColumnAt ? "99" : "NULL",
                              "|", i == kManyColumnsAt ? "1|1|1|1|1|1|1" : "0|0|0|0|0|0|0"));
  }
  EXPECT_THAT(Merged(Concat("SELECT ZSTANZAID, ZMESSAGESTATUS, ZFLAGS, ZPUSHNAME, ZDOCID, ", counts,
                            " FROM ZWAMESSAGE WHERE ZCHATSESSION = 1 ORDER BY Z_PK")),
              testing::ElementsAreArray(expected));
  EXPECT_THAT(Merged("SELECT count(*) FROM ZWAMESSAGE"), ElementsAre(std::to_string(kTwins)));
}

// The members of a chat that is no group are not carried, so the phone may name a sender whom the
// merged chat lacks: the held one's stays rather than none.
TEST_F(IosMergeMessages, KeepTheHeldSenderWhereThePhonesIsOneThatTheChatLacks) {
  const auto name_sender = [](std::string_view chat, std::string_view jid) {
    return Concat(
        "INSERT INTO ZWAGROUPMEMBER (Z_PK, Z_ENT, Z_OPT, ZCHATSESSION, ZMEMBERJID) VALUES (90, "
        "(SELECT Z_ENT FROM Z_PRIMARYKEY WHERE Z_NAME = 'WAGroupMember'), 1, ",
        chat, ", '", jid,
        "'); UPDATE Z_PRIMARYKEY SET Z_MAX = max(Z_MAX, 90) WHERE Z_NAME = 'WAGroupMember'; "
        "UPDATE ZWAMESSAGE SET ZGROUPMEMBER = 90 WHERE ZSTANZAID = 'T1'");
  };
  Write(Phone({{.chat = 1, .key_id = "T1", .text = "Hello"}}));
  RunSql(phone_, name_sender("2", kCy));
  RunSql(transfer_, name_sender("1", kBo));
  Merge();
  EXPECT_THAT(Merged("SELECT m.ZSTANZAID, g.ZMEMBERJID FROM ZWAMESSAGE m JOIN ZWAGROUPMEMBER g "
                     "ON g.Z_PK = m.ZGROUPMEMBER WHERE m.ZCHATSESSION = 1"),
              ElementsAre(Concat("T1|", kBo)));
}

// Of a chat that both hold, whether the user archived or hid it is the phone's.
TEST_F(IosMergeMessages, LeaveTheirChatsArchivedOrHiddenAsThePhoneHasThem) {
  Write();
  RunSql(phone_, R"(UPDATE ZWACHATSESSION SET ZARCHIVED = 1 WHERE ZPARTNERNAME = 'Ada';
                    UPDATE ZWACHATSESSION SET ZHIDDEN = 1 WHERE ZPARTNERNAME = 'Bo')");
  Merge();
  EXPECT_THAT(Merged("SELECT ZCONTACTJID, ZARCHIVED, ZHIDDEN FROM ZWACHATSESSION ORDER BY 1"),
              ElementsAre(std::string(kAda) + "|1|0", std::string(kFamily) + "|0|0",
                          std::string(kBo) + "|0|1", std::string(kCy) + "|0|0"));
}

// The phone's file wins where its backup holds it, which a conversion could not place where the old
// phone lacked it; a caption where the held message has none, since either may be an edit, and a
// held one that differs stays as the log says. A link that comes back as a reply takes the phone's
// item whole.
TEST_F(IosMergeMessages, TakeTheFileAndCaptionOfTheirTwinWhereTheHeldOneLacksThem) {
  History converted = Converted();
  converted.messages = {{.key_id = "I1", .text = "Edited", .kind = Kind::kImage},
                        {.key_id = "I2", .kind = Kind::kImage},
                        {.key_id = "L1", .text = "https://example.org/menu", .reply_to = 0}};
  Write(Phone({{.chat = 1, .key_id = "I1", .text = "Menu", .kind = Kind::kImage},
               {.chat = 1, .key_id = "I2", .text = "Trip", .kind = Kind::kImage},
               {.chat = 1, .key_id = "L1", .text = "https://example.org/menu"}}),
        converted);
  RunSql(transfer_,
         "UPDATE ZWAMEDIAITEM SET ZMEDIALOCALPATH = 'Media/old/' || ZMESSAGE || '.jpg', "
         "ZTITLE = iif(ZMESSAGE = 1, 'Edited', NULL) WHERE ZMESSAGE < 3");
  RunSql(phone_, R"(
      UPDATE ZWAMEDIAITEM SET ZMEDIALOCALPATH = 'Media/unlisted.jpg' WHERE Z_PK = 2;
      UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 7, ZMEDIAITEM = 3 WHERE ZSTANZAID = 'L1';
      INSERT INTO ZWAMEDIAITEM (Z_PK, Z_ENT, Z_OPT, ZMESSAGE, ZMEDIAURL, ZTITLE, ZFILESIZE)
          VALUES (3, 8, 1, 3, 'https://example.org/menu', 'Menu of the week', 0);
      UPDATE Z_PRIMARYKEY SET Z_MAX = 3 WHERE Z_NAME = 'WAMediaItem')");
  const std::string path = Select(phone_, "SELECT ZMEDIALOCALPATH FROM ZWAMEDIAITEM").at(0);

  const CapturedLog log;
  Lines listed;
  for (const Json::Value& entry : Merge().json) {
    if (entry["ios_type"] == 0) listed.push_back(entry["ios_device_path"].asString());
  }
  EXPECT_THAT(listed, ElementsAre(path));
  EXPECT_THAT(log.text(), HasSubstr("media files that the manifest does not list: 1"));
  EXPECT_THAT(log.text(), HasSubstr("texts of the phone that the converted ones differ from: 1"));
  EXPECT_THAT(Merged("SELECT ZMESSAGE, ZTITLE, ZMEDIALOCALPATH FROM ZWAMEDIAITEM"),
              ElementsAre("1|Edited|" + path, "2|Trip|Media/old/2.jpg", "3|Menu of the week|NULL"));
  EXPECT_THAT(Merged("SELECT count(*) FROM ZWAMESSAGE"), ElementsAre("3"));
}

// Each item of the phone's message is compared with the held item as the one before left it.
TEST_F(IosMergeMessages, GiveTheHeldItemTheLastOfThePhonesItemsOfTheirTwin) {
  History converted = Converted();
  converted.messages = {{.key_id = "I1", .kind = Kind::kImage}};
  Write(Phone({{.chat = 1, .key_id = "I1", .kind = Kind::kImage}}), converted);
  RunSql(transfer_, "UPDATE ZWAMEDIAITEM SET ZMEDIAURL = 'held'");
  RunSql(phone_, R"(
      UPDATE ZWAMEDIAITEM SET ZMEDIAURL = 'first';
      INSERT INTO ZWAMEDIAITEM (Z_PK, Z_ENT, Z_OPT, ZMESSAGE, ZMEDIAURL, ZFILESIZE)
          VALUES (2, 8, 1, 1, 'held', 0);
      UPDATE Z_PRIMARYKEY SET Z_MAX = 2 WHERE Z_NAME = 'WAMediaItem')");
  Merge();
  EXPECT_THAT(Merged("SELECT ZMESSAGE, ZMEDIAURL FROM ZWAMEDIAITEM"), ElementsAre("1|held"));
}

// A held text or caption that stays is left as the transfer stores it, a blob with a NUL in it too.
TEST_F(IosMergeMessages, LeaveTheHeldTextThatStaysAsItIsStored) {
  constexpr char kHeld[] = "4869006F6C64";  // "Hi", a NUL and "old".
  const struct {
    const char* name;
    Kind kind;
    const char* table;
    const char* column;
  } cases[] = {
      {"a text", Kind::kText, "ZWAMESSAGE", "ZTEXT"},
      {"a caption", Kind::kImage, "ZWAMEDIAITEM", "ZTITLE"},
  };
  for (const auto& [name, kind, table, column] : cases) {
    SCOPED_TRACE(name);
    Remove(backup_);
    Remove(out_);
    History converted = Converted();
    converted.messages = {{.key_id = "T1", .text = "Hello", .kind = kind}};
    Write(Phone({{.chat = 1, .key_id = "T1", .text = "Hello", .kind = kind}}), converted);
    RunSql(transfer_, Concat("UPDATE ", table, " SET ", column, " = x'", kHeld, "'"));
    const CapturedLog log;
    Merge();
    EXPECT_THAT(log.text(), HasSubstr("texts of the phone that the converted ones differ from: 1"));
    EXPECT_THAT(Merged(Concat("SELECT typeof(", column, "), hex(", column, ") FROM ", table)),
                ElementsAre(Concat("blob|", kHeld)));
  }
}

// A held message may name an item that the transfer lacks: it gets a copy of the phone's, whether
// or not a caption is there to compare.
TEST_F(IosMergeMessages, GiveACopyOfThePhonesItemWhereTheHeldOneIsGone) {
  for (const std::string caption : {"NULL", "'Trip'"}) {
    SCOPED_TRACE(caption);
    Remove(backup_);
    Remove(out_);
    History converted = Converted();
    converted.messages = {{.key_id = "I1", .text = "Trip", .kind = Kind::kImage}};
    Write(Phone({{.chat = 1, .key_id = "I1", .kind = Kind::kImage}}), converted);
    RunSql(transfer_, "DELETE FROM ZWAMEDIAITEM");
    RunSql(phone_, "UPDATE ZWAMEDIAITEM SET ZMEDIAURL = 'phone', ZTITLE = " + caption);
    Merge();
    EXPECT_THAT(Merged("SELECT m.ZSTANZAID, i.ZMESSAGE = m.Z_PK, i.ZMEDIAURL, i.ZTITLE "
                       "FROM ZWAMESSAGE m JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM"),
                ElementsAre(Concat("I1|1|phone|", caption == "NULL" ? "NULL" : "Trip")));
    EXPECT_THAT(Merged("SELECT count(*) FROM ZWAMEDIAITEM"), ElementsAre("1"));
    EXPECT_THAT(Merged("SELECT count(*) FROM ZWAMESSAGE"), ElementsAre("1"));
  }
}

// A round trip gives every event to the owner and loses whom some name, a received message its
// group event 2, and a timer change the media item that holds its duration: the phone's row tells.
TEST_F(IosMergeMessages, TakeTheFormDirectionMemberAndItemOfTheirTwinsEvent) {
  Write(Phone({{.chat = 3, .key_id = "T2", .text = "Dinner?", .sender = kBo},
               {.chat = 3, .key_id = "E1", .sender = kBo, .kind = Kind::kGroupRenamed}}));
  RunSql(phone_, R"(
      UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 28, ZGROUPEVENTTYPE = 33, ZTEXT = NULL,
          ZFROMJID = 'group', ZMEDIAITEM = 1 WHERE ZSTANZAID = 'E1';
      INSERT INTO ZWAMEDIAITEM (Z_PK, Z_ENT, Z_OPT, ZMESSAGE, ZFILESIZE, ZMETADATA)
          SELECT 1, 8, 1, Z_PK, 0, x'A00280F524' FROM ZWAMESSAGE WHERE ZSTANZAID = 'E1';
      UPDATE Z_PRIMARYKEY SET Z_MAX = 1 WHERE Z_NAME = 'WAMediaItem')");
  RunSql(transfer_, R"(
      UPDATE ZWAMESSAGE SET ZGROUPMEMBER = NULL WHERE ZSTANZAID = 'T2';
      INSERT INTO ZWAMESSAGE (Z_ENT, Z_OPT, ZCHATSESSION, ZSORT, ZSTANZAID, ZMESSAGETYPE,
          ZGROUPEVENTTYPE, ZISFROMME, ZTOJID, ZTEXT, ZMESSAGEDATE)
      VALUES (9, 1, 3, 9, 'E1', 6, 26, 1, 'group', 'Timer', 0);
      UPDATE Z_PRIMARYKEY SET Z_MAX = (SELECT max(Z_PK) FROM ZWAMESSAGE) WHERE Z_NAME = 'WAMessage')");
  Merge();
  EXPECT_THAT(Merged(R"(
                  SELECT m.ZSTANZAID, m.ZMESSAGETYPE, m.ZGROUPEVENTTYPE, m.ZISFROMME, m.ZFROMJID,
                      m.ZTOJID, m.ZTEXT, g.ZMEMBERJID
                  FROM ZWAMESSAGE m LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = m.ZGROUPMEMBER
                  WHERE m.ZCHATSESSION = 3 ORDER BY m.Z_PK)"),
              ElementsAre(std::string("T2|0|2|0|") + kFamily + "|NULL|Dinner?|" + kBo,
                          std::string("E1|28|33|0|group|NULL|NULL|") + kBo));
  EXPECT_THAT(Merged("SELECT i.ZMESSAGE, i.ZFILESIZE, hex(i.ZMETADATA) FROM ZWAMESSAGE m "
                     "JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM WHERE m.ZSTANZAID = 'E1'"),
              ElementsAre("4|0|A00280F524"));
}

TEST_F(IosMergeMessages, NameTheirParentsByTheNewKeys) {
  Write(Phone({{.chat = 0, .key_id = "later", .text = "Copied after its child"},
               {.chat = 1, .key_id = "T1", .text = "Hello"},
               {.chat = 1, .key_id = "A", .text = "a"},
               {.chat = 1, .key_id = "B", .text = "b"},
               {.chat = 1, .key_id = "C", .text = "c"}}));
  RunSql(phone_,
         "UPDATE ZWAMESSAGE SET ZPARENTMESSAGE = "
         "CASE ZSTANZAID WHEN 'A' THEN 1 WHEN 'B' THEN 2 WHEN 'C' THEN 6 END");
  Merge();
  EXPECT_THAT(Merged(std::string("SELECT Z_PK, ZSTANZAID, ZPARENTMESSAGE") + kCopied),
              ElementsAre("4|A|7", "5|B|1", "6|C|NULL", "7|later|NULL"));
}

TEST_F(IosMergeMessages, WithoutAChatLandNowhereAndAreLogged) {
  Write(Phone({{.key_id = "P1", .text = "Stray"}}));
  RunSql(phone_, "UPDATE ZWAMESSAGE SET ZCHATSESSION = 0");
  const CapturedLog log;
  Merge();
  EXPECT_THAT(Merged(std::string("SELECT count(*)") + kCopied), ElementsAre("0"));
  EXPECT_THAT(log.text(), HasSubstr("Not carried over: messages in no chat: 1"));
}

TEST_F(IosMergeMessages, ListTheirFilesButNoThumbnails) {
  Write(Phone({{.key_id = "P1", .kind = Kind::kImage, .has_thumbnail = true}}));
  const std::string path = Select(phone_, "SELECT ZMEDIALOCALPATH FROM ZWAMEDIAITEM").at(0);
  const Json::Value list = Merge().json;
  Lines entries;
  for (const Json::Value& entry : list) {
    EXPECT_EQ(entry["ios_domain"], kWhatsApp.domain);
    entries.push_back(entry["ios_type"].asString() + " " + entry["ios_device_path"].asString());
  }
  ASSERT_THAT(entries, ElementsAre("1 Media", std::string("1 Media/") + kCy, "0 " + path));
  EXPECT_EQ(list[2]["local_path"], InBackup(BackupFileId(kWhatsApp.domain, "Message/" + path)));
}

TEST_F(IosMergeMessages, BringReceiptsOnlyToACallerWhoAsks) {
  Write(Phone({{.chat = 1, .key_id = "P1", .text = "Read"}}));
  RunSql(phone_, "INSERT INTO ZWAMESSAGEINFO (ZMESSAGE, ZRECEIPTINFO) VALUES (1, x'01')");
  const std::string receipts =
      "SELECT Z_ENT, hex(ZRECEIPTINFO) FROM ZWAMESSAGEINFO WHERE ZMESSAGE = 4";
  {
    char* result = nullptr;
    int result_len = 0;
    const RestoreProgressManager no_reports;
    MergeControlToIOS merge(backup_, out_, result, result_len, /*is_personal=*/true, no_reports);
    ParseMergeData reader(merge);
    ASSERT_EQ(merge.InitWork(backup_, out_), kOk);
    ASSERT_EQ(reader.GetChat(), kOk);
    ASSERT_EQ(reader.GetWAMessage({}, *merge.FindChatInfo(kAda)), kOk);
    ASSERT_EQ(reader.GetWAMessageInfo(), kOk);
    ASSERT_EQ(MergeDataManger(merge).MergeMessageInfo(), kOk);
    Lines stored;
    ASSERT_EQ(
        merge.chat_store_.transfer.ForEachRow(receipts,
                                              [&](const ResultRow& row) {
                                                stored = {row.at(0).AsText(), row.at(1).AsText()};
                                              }),
        kOk);
    EXPECT_THAT(stored, ElementsAre("11", "01"));
  }
  Merge();
  EXPECT_THAT(Merged(receipts), ElementsAre());
}

}  // namespace
}  // namespace quendal::test
