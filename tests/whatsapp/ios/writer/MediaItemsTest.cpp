#include "tests/whatsapp/ios/writer/IosWriterTest.h"

namespace quendal::test {
namespace {

using testing::EndsWith;
using testing::StartsWith;

TEST_F(IosWriter, AFileAndItsThumbnailAreListedWhereTheirItemLooksForThem) {
  history_.messages = {{.key_id = "A", .kind = Kind::kImage, .has_thumbnail = true}};
  Convert();

  Lines files;
  for (const Json::Value& entry : run_.json) {
    if (entry["ios_type"] == 0) files.push_back(entry["ios_device_path"].asString());
  }
  ASSERT_EQ(files.size(), 2);
  EXPECT_THAT(Messages("'Message/' || ZMEDIALOCALPATH, 'Message/' || ZXMPPTHUMBPATH"),
              ElementsAre(files[0] + "|" + files[1]));
  EXPECT_THAT(Messages("ZVCARDSTRING, ZVCARDNAME, ZMEDIASECTIONID, length(ZMEDIAKEY)"),
              ElementsAre("image/jpeg|A|2020-09|34"));
}

TEST_F(IosWriter, EachMediumFillsItsOwnColumns) {
  history_.messages = {
      {.key_id = "card", .text = "BEGIN:VCARD\nFN:Ada\nEND:VCARD", .kind = Kind::kContactCard},
      {.key_id = "cards", .text = "BEGIN:VCARD\nFN:Ada\nEND:VCARD", .kind = Kind::kContactCard},
      {.chat = kHikers, .key_id = "deleted", .sender = kBo},
      {.key_id = "document", .kind = Kind::kDocument},
      {.key_id = "event"},
      {.key_id = "live", .kind = Kind::kLocation},
      {.key_id = "place", .kind = Kind::kLocation},
  };
  WriteSource();
  EditSource(R"(
      UPDATE message SET message_type = CASE key_id WHEN 'cards' THEN 14 WHEN 'deleted' THEN 15
          WHEN 'event' THEN 92 WHEN 'live' THEN 16 ELSE message_type END;
      UPDATE message_media SET media_name = 'plan.pdf';
      UPDATE message_location SET place_name = 'Hut', place_address = 'Ridge 1';
      INSERT INTO message_vcard (message_row_id, vcard)
      SELECT _id, 'BEGIN:VCARD' || char(10) || 'FN:Bo' || char(10) || 'END:VCARD'
      FROM message WHERE key_id = 'cards';
      INSERT INTO message_event (message_row_id, name, start_time, end_time)
      SELECT _id, 'N', 5, 9 FROM message WHERE key_id = 'event')");
  Convert();

  EXPECT_THAT(
      Messages("ZVCARDNAME, substr(ZVCARDSTRING, 1, 11), ZAUTHORNAME, ZMOVIEDURATION, "
               "ZMEDIAORIGIN, ZMETADATA"),
      ElementsAre("Ada|BEGIN:VCARD|NULL|0|0|NULL",
                  "_$!<Name-Separator>!$_Ada_$!<Name-Separator>!$_Bo|BEGIN:VCARD|NULL|2|0|NULL",
                  "10@g.us|2@s.whatsap|NULL|0|0|NULL", "document|application|plan.pdf|0|0|NULL",
                  "NULL|NULL|NULL|4|0|x'2005a206080a04e2808e4e380938094000480150005800'",
                  "NULL|NULL|NULL|0|1|NULL", "Hut\nRidge 1|NULL|NULL|0|0|NULL"));
  EXPECT_THAT(Messages("ZMEDIASECTIONID"), testing::Contains("event-5"));
}

TEST_F(IosWriter, AReplyQuotesTheKeyAuthorAndText) {
  history_.chats[kHikers].members = {"a@b"};
  history_.messages = {
      {.chat = kHikers, .key_id = "A", .text = "x", .sender = "a@b"},
      {.chat = kHikers, .key_id = "B", .text = "y", .from_me = true, .reply_to = 0},
      {.chat = kHikers, .key_id = "C", .text = "z", .sender = "a@b", .reply_to = 1}};
  Convert();

  EXPECT_THAT(Messages("ZMETADATA"),
              ElementsAre("NULL", StartsWith("x'2a014132036140629a01030a01788202"),
                          StartsWith("x'2a01429a01030a01798202")));
}

TEST_F(IosWriter, ALinkPreviewOfTheOlderLayoutGetsADataItem) {
  history_.messages = {{.key_id = "A", .text = "see a.example", .from_me = true},
                       {.key_id = "B", .text = "see b.example", .from_me = true},
                       {.key_id = "C", .text = "sent", .from_me = true},
                       {.key_id = "D", .text = "received"}};
  WriteSource(AndroidLayout::kOlder);
  EditSource(R"(
      UPDATE messages SET media_caption = 'Title', media_name = 'Summary' WHERE key_id < 'C';
      UPDATE messages SET thumb_image = x'00FFD8FFE0AA' WHERE key_id = 'A')");
  Convert();

  EXPECT_THAT(Messages("ZMESSAGETYPE, ZGROUPEVENTTYPE, ZMEDIAITEM, ZTITLE"),
              ElementsAre("7|2|1|Title", "7|2|2|Title", "0|0|NULL|NULL", "0|0|3|NULL"));
  EXPECT_THAT(Select(chat_db(), R"(SELECT ZMESSAGE, ZCHATJID, ZMATCHEDTEXT, ZSECTIONID, ZSUMMARY,
                                   ZTITLE, ZTHUMBNAILPATH FROM ZWAMESSAGEDATAITEM)"),
              ElementsAre(AllOf(StartsWith("1|p1|see a.example|2020-09|Summary|Title|Media/"),
                                EndsWith(".thumb")),
                          "2|p1|see b.example|2020-09|Summary|NULL|NULL"));
}

}  // namespace
}  // namespace quendal::test
