#include <algorithm>

#include "common/Protobuf.h"
#include "tests/whatsapp/android/writer/AndroidWriterTest.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using AndroidMessages = AndroidWriterTest;

TEST_F(AndroidMessages, ATextKeepsItsKeyTimeDirectionAndSender) {
  Add({.text = "in"});
  Add({.from_me = true, .text = "out"});
  Add({.chat = kTeamChat, .text = "from Cy", .member = kCy});
  RunSql(chat_store_, "UPDATE ZWAMESSAGE SET ZSTARRED = 1, ZSORT = 40 WHERE Z_PK = 2");
  Convert();

  EXPECT_THAT(Rows("SELECT * FROM message WHERE _id < 3"),
              ElementsAre("1|1|0|K1|0|5|0|0|NULL|NULL|0|1578307201000|1578307201000|1578307201000|"
                          "0|in|0|2|NULL|NULL|1",
                          "2|1|1|K2|0|5|0|0|NULL|NULL|0|1578307202000|0|1578307202000|"
                          "0|out|1|2|NULL|NULL|40"));
  EXPECT_THAT(Rows("SELECT " + UserOf("sender_jid_row_id") + " FROM message WHERE _id = 3"),
              ElementsAre("3"));
  EXPECT_THAT(Rows("SELECT 1 FROM messages UNION SELECT 1 FROM chat_list"), IsEmpty());
}

TEST_F(AndroidMessages, EachEventGetsItsActionItsActorAndThoseItNames) {
  struct Case {
    IosMessage message;
    std::string row;  // action | sender | text | named
  };
  const auto in_team = [](int event, std::string text = "", std::string to_jid = "") {
    return IosMessage{kTeamChat, kIosGroupEvent, event, /*from_me=*/true, text, kCy, to_jid};
  };
  const auto notice = [](int event) { return IosMessage{.type = kIosNotice, .event = event}; };
  const Case cases[] = {
      {in_team(1, "New name"), "1|-|New name|NULL"},
      {in_team(2, "", kBo), "12|2|NULL|3"},
      {in_team(3), "13|-|NULL|3"},
      {in_team(3, kBo), "14|2|2@s.whatsapp.net|3"},
      {in_team(7, kAna, kBo), "14|1|1@s.whatsapp.net|3"},
      {in_team(7, "", kBo), "14|2|NULL|3"},
      {in_team(10, kBo), "15|2|2@s.whatsapp.net|3"},
      {in_team(10), "15|-|NULL|3"},
      {in_team(11, kBo), "16|2|2@s.whatsapp.net|3"},
      {in_team(12), "11|3|Team|NULL"},
      {in_team(12, "First name"), "11|3|NULL|NULL"},
      {in_team(15), "20|3|NULL|NULL"},
      {in_team(16), "21|3|NULL|NULL"},
      {in_team(17, "About us"), "27|-|About us|NULL"},
      {in_team(18, "on"), "29|3|on|NULL"},
      {in_team(18), "29|-|NULL|NULL"},
      {in_team(19, "on"), "30|3|on|NULL"},
      {in_team(20, "on"), "31|3|on|NULL"},
      {in_team(21, "on"), "32|3|on|NULL"},
      {in_team(26, "60"), "56|-|60|NULL"},
      {{kListChat, kIosGroupEvent, 2, true, "", kAna}, "4|1|NULL|NULL"},
      {{kListChat, kIosGroupEvent, 7, true, "", kAna}, "7|1|NULL|NULL"},
      {{kListChat, kIosGroupEvent, 8, true, "1"}, "9|-|NULL|1"},
      {notice(2), "67|-|NULL|NULL"},
      {notice(3), "18|-|NULL|NULL"},
      {notice(32), "69|-|NULL|NULL"},
      {notice(38), "67|-|NULL|NULL"},
  };
  AddMember(kListChat, kBo, /*is_active=*/false);
  Lines expected;
  for (const Case& each : cases) {
    Add(each.message);
    expected.push_back(each.row);
  }
  Convert();

  EXPECT_EQ(Rows("SELECT action_type, " + UserOf("sender_jid_row_id") + ", text_data, " +
                 "(SELECT group_concat(" + UserOf("user_jid_row_id") + R"()
                   FROM message_system_chat_participant WHERE message_row_id = m._id)
                 FROM message m JOIN message_system ON message_row_id = _id ORDER BY _id)"),
            expected);
  EXPECT_THAT(Rows("SELECT DISTINCT message_type, from_me FROM message"), ElementsAre("7|1"));
}

TEST_F(AndroidMessages, NumbersInTextsAreReadWhereThereAreAny) {
  Add({.chat = kListChat, .type = kIosGroupEvent, .event = 8, .text = "12"});
  Add({.chat = kListChat, .type = kIosGroupEvent, .event = 8, .text = "a dozen"});
  for (const char* seconds : {" +86400 s", "soon", "4000000000"}) {
    Add({.chat = kTeamChat, .type = kIosGroupEvent, .event = 26, .text = seconds});
  }
  Add({.type = kIosTimer,
       .event = 33,
       .metadata = protobuf::Writer().AddVarint(36, 604800).Take()});
  Convert();

  EXPECT_THAT(Rows("SELECT recipient_count FROM message WHERE _id < 3"), ElementsAre("12", "0"));
  EXPECT_THAT(Rows("SELECT * FROM message_ephemeral_setting"),
              ElementsAre("3|86400|0|NULL", "4|0|0|NULL", "5|0|0|NULL", "6|604800|0|NULL"));
  EXPECT_THAT(Rows("SELECT message_type FROM message WHERE _id = 6"), ElementsAre("36"));
}

TEST_F(AndroidMessages, WhatGetsNoMessageRowGetsNoSideRow) {
  Add({.text = "kept"});
  AddWithFile({.type = kIosImage, .key_id = ""}, "a.jpg");
  Add({.from_me = true, .text = "reply", .key_id = "", .metadata = QuoteOf("K1")});
  Add({.chat = kTeamChat, .type = kIosGroupEvent, .event = 26, .member = kCy, .key_id = ""});
  Add({.chat = kTeamChat, .type = kIosGroupEvent, .event = 2, .member = kCy});  // By nobody.
  Add({.type = kIosTimer, .event = 33, .item = "ZFILESIZE = 0"});               // Without a timer.
  for (const int event : {5, 25, 26, 30, 40, 41}) Add({.type = kIosNotice, .event = event});
  Convert();

  EXPECT_THAT(Rows("SELECT text_data FROM message"), ElementsAre("kept"));
}

TEST_F(AndroidMessages, OneWarningCountsAllThatIsLeftOut) {
  Add({.text = "Arrives"});
  Add({.text = "Again", .key_id = "K1"});
  Add({.text = "No key", .key_id = ""});
  Add({.text = "Nor this", .key_id = ""});
  Add({.chat = kListChat, .text = "Hidden"});
  Add({.type = kIosNotice, .event = 99});
  Add({.chat = kTeamChat, .type = kIosGroupEvent, .event = 2});  // Added by nobody.
  Add({.type = kIosNotice, .event = 1});                         // A missed call is not lost.
  Add({.type = kIosImage, .item = "ZFILESIZE = 0"});
  Add({.type = kIosImage, .item = "ZFILESIZE = 5"});  // Never downloaded.
  Add({.type = kIosImage, .item = "ZFILESIZE = 5, ZMEDIALOCALPATH = 'Media/gone.jpg'"});
  Add({.type = 46, .item = "ZTITLE = 'A poll'"});
  Add({.text = "Reply", .metadata = QuoteOf("gone")});
  Hide(kListChat);
  RunSql(chat_store_, R"(INSERT INTO ZWAMESSAGE (Z_PK, ZCHATSESSION, ZSORT)
                         VALUES (90, 1, 0), (91, NULL, 1), (92, 77, 1))");

  const CapturedLog log;
  Convert();
  EXPECT_THAT(
      log.text(),
      testing::HasSubstr(
          "Not carried over: duplicate messages: 1; media files not found in the backup: 1; "
          "media of an unknown type: 1; media of size 0: 1; messages of hidden chats: 1; "
          "messages of status, community or unknown chats: 1; messages without a key id: 2; "
          "messages without a place in a chat: 2; notices without a counterpart: 2; "
          "quotes of messages that are not in their chat: 1"));
}

TEST_F(AndroidMessages, TheCopyOfABroadcastIsMarkedInTheRecipientsChat) {
  Add({.from_me = true, .text = "to all", .key_id = "SAME"});
  Add({.chat = kListChat, .from_me = true, .text = "to all", .key_id = "SAME"});
  Add({.from_me = true, .text = "to Ana"});
  Convert();

  EXPECT_THAT(Rows("SELECT broadcast FROM message"), ElementsAre("1", "1", "0"));
}

TEST_F(AndroidMessages, AReplyCarriesACopyOfTheMessageItQuotes) {
  Add({.chat = kTeamChat, .text = "older twin", .member = kBo, .key_id = "Q"});
  Add({.chat = kTeamChat, .text = "question", .member = kCy, .key_id = "Q"});
  Add({.chat = kTeamChat, .from_me = true, .text = "answer", .metadata = QuoteOf("Q")});
  Add({.text = "from another chat", .metadata = QuoteOf("Q")});
  Add({.text = "of a lost message", .metadata = QuoteOf("gone")});
  Convert();

  const std::string cy = Rows("SELECT _id FROM jid WHERE user = '3' AND type = 0").at(0);
  EXPECT_THAT(Rows("SELECT * FROM message_quoted"),
              ElementsAre("3|2|2|0|" + cy + "|Q|1578307202000|0|0|question|NULL|0"));
}

TEST_F(AndroidMessages, AcrossPagesEveryQuoteIsFoundAndAHiddenChatLeavesNoFile) {
  Hide(kTeamChat);
  AddWithFile({.chat = kTeamChat, .type = kIosImage, .member = kCy}, "hidden.jpg");
  Add({.text = "early reply", .metadata = QuoteOf("LATE")});
  FillPage();
  Add({.text = "late parent", .key_id = "LATE"});
  Add({.text = "late reply", .metadata = QuoteOf("K2")});
  // Each of these quotes another message, the one before it: 2A, the length, the key id.
  RunSql(chat_store_, R"(INSERT INTO ZWAMEDIAITEM (Z_PK, ZMESSAGE, ZMETADATA)
                         SELECT Z_PK, Z_PK, CAST(char(42, 5) || 'K' || (Z_PK - 1) AS BLOB)
                         FROM ZWAMESSAGE WHERE Z_PK BETWEEN 2001 AND 3500)");
  const JobRun run = Convert();

  EXPECT_THAT(
      Rows("SELECT message_row_id, text_data FROM message_quoted WHERE text_data != 'filler'"),
      ElementsAre("2|late parent", "100002|early reply"));
  EXPECT_THAT(
      Rows("SELECT count(*) FROM message_quoted WHERE key_id = 'K' || (message_row_id - 1)"),
      ElementsAre("1500"));
  EXPECT_TRUE(run.json["media_restore"].isNull());
  EXPECT_TRUE(std::ranges::is_sorted(run.Progress()));
}

}  // namespace
}  // namespace quendal::test
