// What becomes of each kind of message.

#include "tests/whatsapp/older/to_ios/OlderToIosFixture.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;
using testing::ElementsAre;
using testing::ElementsAreArray;

class OlderToIosMessages : public OlderToIosFixture {
 protected:
  struct EventCase {
    int action;
    std::vector<const char*> named;
    const char* row;  // Type, event type, member, text, and whether it has each party.
  };

  // Ada causes each event.
  void ExpectEvents(const char* chat, const std::vector<EventCase>& cases) {
    const auto event = [](size_t i) {
      return Message{
          .key_id = std::to_string(i), .text = "text", .sender = kAda, .kind = Kind::kGroupRenamed};
    };
    Given({.chats = {{chat, "Name", {kAda, kBen, kCy}}}, .messages = {cases.size(), event}},
          Layout::kCurrent,
          "UPDATE jid SET raw_string = user WHERE server = 's.whatsapp.net';"
          "INSERT INTO call_log (call_id, video_call) VALUES ('call:text', 1)");
    std::string changes;
    Lines expected;
    int row_id = 1;
    for (const auto& [action, named, row] : cases) {
      changes += StringPrintf("UPDATE message_system SET action_type = %d WHERE rowid = %d;",
                              action, ++row_id);
      for (const char* user : named) {
        changes += StringPrintf(
            "INSERT INTO message_system_chat_participant SELECT %d, _id FROM jid WHERE user = "
            "'%s';",
            row_id, user);
      }
      if (row != nullptr) expected.push_back(row);
    }
    RunSql(source_, changes);
    Converted();
    EXPECT_THAT(Messages("ZMESSAGETYPE, ZGROUPEVENTTYPE, (SELECT ZMEMBERJID FROM ZWAGROUPMEMBER g "
                         "WHERE g.Z_PK = ZGROUPMEMBER), ZTEXT, ZFROMJID NOT NULL, ZTOJID NOT NULL"),
                ElementsAreArray(expected));
  }

  static History Received(std::vector<Kind> kinds) {
    const auto message = [kinds](size_t i) {
      return Message{.key_id = "K" + std::to_string(i), .kind = kinds[i]};
    };
    return {.chats = {{kAda}}, .messages = {kinds.size(), message}};
  }
};

TEST_F(OlderToIosMessages, DescribesGroupEvents) {
  ExpectEvents(kGroup, {{67, {}, "10|2|NULL|NULL|1|1"},
                        {11, {}, "6|12|ada|text|1|1"},
                        {15, {"ben"}, "6|10|NULL|NULL|1|1"},
                        {16, {"ben"}, "6|11|NULL|NULL|1|1"},
                        {6, {}, "6|4|ada|NULL|1|1"},
                        {12, {"ben"}, "6|2|ben|ada|1|1"},
                        {12, {"ben", "cy"}, "6|50|NULL|ada;ben,cy|1|1"},
                        {14, {"cy"}, "6|7|cy|ada|1|1"},
                        {5, {}, "6|3|ada|NULL|1|0"},
                        {1, {}, "6|1|ada|text|1|1"},
                        {10, {"ben"}, "6|9|ada|ben|1|1"},
                        {27, {}, "6|17|ada|text|1|1"},
                        {20, {"cy"}, "6|15|cy|NULL|1|1"},
                        {29, {}, "6|18|ada|NULL|1|1"},
                        {30, {}, "6|19|ada|NULL|1|1"},
                        {31, {}, "6|20|ada|NULL|1|1"},
                        {32, {}, "6|21|ada|NULL|1|1"},
                        {46, {}, "10|26|NULL||0|0"},
                        {47, {}, "10|25|NULL||0|0"},
                        {50, {}, "10|30|NULL||0|0"},
                        {69, {}, "10|32|NULL||1|1"},
                        {70, {}, "10|41|ada|text|1|1"},
                        {18, {}, "10|3|NULL|text|0|1"},
                        {56, {}, "6|26|NULL|text|0|1"},
                        {999, {}, "0|0|NULL|text|0|1"},
                        {8, {}, nullptr}});
}

TEST_F(OlderToIosMessages, DescribesBroadcastEvents) {
  ExpectEvents(
      "1@broadcast",
      {{9, {}, "6|8|NULL|0|1|1"}, {14, {"ben"}, "6|2|ben|NULL|1|1"}, {12, {"cy"}, "6|7|cy||1|1"}});
}

TEST_F(OlderToIosMessages, ReadsTheDetailsOfTheCurrentLayout) {
  using enum Kind;
  Given(Received({kText, kDocument, kLocation, kContactCard, kImage, kImage, kText, kImage}),
        Layout::kCurrent, R"(
      UPDATE message SET starred = 1, text_data = 'Hi' WHERE _id = 2;
      UPDATE message_media SET file_length = 5000000000, media_name = 'a.pdf', mime_type = 'm';
      UPDATE message_location SET latitude = 48.123456789, place_name = 'A', place_address = 'B';
      UPDATE message SET message_type = 14 WHERE _id = 5;
      UPDATE message_vcard SET vcard = 'BEGIN:VCARD' || char(10) || 'FN:X';
      INSERT INTO message_vcard (message_row_id, vcard) VALUES (5, 'BEGIN:VCARD');
      UPDATE message SET message_type = 42 WHERE _id = 6;
      INSERT INTO message_view_once_media VALUES (6, 1);
      DELETE FROM message_media WHERE message_row_id = 7;
      UPDATE message SET message_type = 36 WHERE _id = 8;
      INSERT INTO message_ephemeral_setting (message_row_id, setting_duration) VALUES (8, 86400);
      UPDATE message_media SET file_path = 'Media/../../key' WHERE message_row_id = 9)");
  Converted();
  EXPECT_THAT(
      Messages("ZMESSAGETYPE, ZMESSAGESTATUS, ZFLAGS, ZSTARRED, ZTEXT, ZFILESIZE, "
               "ZLATITUDE = 48.123456789, ZAUTHORNAME, ZVCARDNAME, "
               "ZMEDIALOCALPATH NOT NULL"),
      ElementsAre("0|10|0|1|Hi|0|0|NULL|NULL|0", "8|10|0|NULL||5000000000|0|a.pdf|K1|1",
                  "5|10|0|NULL||0|1|NULL|AB|0", "4|10|16|NULL||0|0|NULL|_$!<Name-Separator>!$_X|0",
                  "38|5|0|NULL||5000000000|0|NULL|K4|1", "6|10|0|NULL|86400|NULL|NULL|NULL|NULL|0",
                  "1|10|0|NULL||5000000000|0|NULL|K7|0"));
}

TEST_F(OlderToIosMessages, PutsAQuoteWhereItsReadersFindIt) {
  using enum Kind;
  Given(Received({kText, kImage, kImage}), Layout::kCurrent, R"(
      UPDATE message_media SET direct_path = 'p';
      INSERT INTO message_quoted (message_row_id, chat_row_id, parent_message_chat_row_id, from_me,
          sender_jid_row_id, key_id) VALUES (2, 1, 1, 0, 0, 'Q'), (3, 1, 1, 1, 0, 'Q'),
          (4, 1, 1, 1, 0, 'Q');
      UPDATE message SET message_type = 23 WHERE _id = 4;
      INSERT INTO message_product VALUES (4, 99, 'i', 't', 'd', 'c', 300, '', '', 2))");
  Converted();
  EXPECT_THAT(Messages("hex(ZMETADATA)"),
              ElementsAre("2A01513212"
                          "61646140732E77686174736170702E6E6574",
                          "2201702A01516800",
                          "2201702A01516800"
                          "D201170A150A111201691A01742201642A016330AC0248021200"));
}

TEST_F(OlderToIosMessages, CarriesCaptionsLinksAndNoticesOfTheOlderLayout) {
  using enum Kind;
  Given(Received({kVideo, kText, kText, kText, kText, kCall, kText}), Layout::kOlder, R"(
      UPDATE messages SET media_caption = 'Look' WHERE _id = 2;
      UPDATE messages SET data = 'u', media_name = 'n', media_caption = 't', key_id = 'L',
          quoted_row_id = _id - 3 WHERE _id IN (3, 4);
      INSERT INTO messages_quotes (_id, key_remote_jid, key_id) VALUES (1, 'other', 'Q');
      UPDATE messages SET media_size = 28, media_name = 'old', media_caption = key_remote_jid
          WHERE _id = 5;
      UPDATE messages SET key_from_me = 1, data = 'Mine' WHERE _id = 6;
      UPDATE messages SET key_id = 'T', media_url = 'u', thumb_image = x'00FFD8FFE001'
          WHERE _id = 8)");
  PutBatchBefore(4);
  const JobRun run = Converted();
  EXPECT_THAT(Messages("ZMESSAGETYPE, ZGROUPEVENTTYPE, ZTEXT, i.Z_PK, ZTITLE, "
                       "iif(ZMESSAGETYPE = 7, hex(ZMETADATA), '')"),
              ElementsAre("2|0|Look|1|NULL|", "7|2|u|2|t|0A01751A016E",
                          "7|2|u|3|t|0A01751A016E2A01513A056F74686572", "10|5|old|NULL|NULL|",
                          "0|0|Mine|NULL|NULL|", "10|1|NULL|NULL|NULL|", "7|2||4|NULL|0A001A00"));
  EXPECT_THAT(Stored("SELECT ZMESSAGE, ZCHATJID, ZCONTENT1, ZSUMMARY, ZTITLE, ZSECTIONID, "
                     "substr(ZTHUMBNAILPATH, -6) FROM ZWAMESSAGEDATAITEM"),
              ElementsAre("2|p1|u|n|t|2020-09|", "3|p1|u|n|t|2020-09|", "7|p1||||2020-09|.thumb"));
  EXPECT_THAT(*run.text,
              AllOf(testing::HasSubstr("/T.thumb"), Not(testing::HasSubstr("\"Message/\""))));
}

TEST_F(OlderToIosMessages, StoresEveryTextAsValidUtf8AndValidTextAsItIs) {
  ExpectValidTextsFromEachLayout([&] { return Converted().code; });
}

}  // namespace
}  // namespace quendal::test
