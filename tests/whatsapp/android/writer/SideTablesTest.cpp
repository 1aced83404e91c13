#include "common/FileUtil.h"
#include "common/Protobuf.h"
#include "common/TimeUtil.h"
#include "common/sha1.h"
#include "tests/whatsapp/android/writer/AndroidWriterTest.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using AndroidSideTables = AndroidWriterTest;

TEST_F(AndroidSideTables, EachMediumGetsItsTypeItsFolderAndAPlaceInTheList) {
  struct Case {
    int ios_type;
    bool from_me;
    int android_type;
    std::string folder;
  };
  const Case cases[] = {
      {kIosImage, true, 1, "Images/202001/Sent"},
      {kIosAudio, false, 2, "Voice Notes/202001"},
      {kIosVideo, false, 3, "Video"},
      {kIosDocument, true, 9, "Documents/Sent"},
      {11, false, 13, "Animated Gifs"},
      {kIosSticker, false, 20, "Stickers"},
      {14, false, 15, "Documents"},
      {26, false, 23, "Images/202001"},
      {23, false, 28, "Documents"},
  };
  Lines rows;
  Json::Value list;
  for (const Case& each : cases) {
    const std::string name = std::to_string(each.ios_type) + ".bin";
    const std::string path =
        "Media/WhatsApp " + each.folder + "/" + GetSHA1String("Media/" + name) + ".bin";
    rows.push_back(std::to_string(each.android_type) + "|" + path + "|" + path);
    Json::Value& entry = list.append(Json::objectValue);
    entry["local_path"] = AddWithFile({.type = each.ios_type, .from_me = each.from_me}, name);
    entry["destination_path"] = "/sdcard/WhatsApp/" + path;
  }

  EXPECT_EQ(Convert().json["media_restore"], list);
  EXPECT_EQ(Rows(R"(SELECT message_type, file_path, media_name
                    FROM message JOIN message_media ON message_row_id = _id)"),
            rows);
}

TEST_F(AndroidSideTables, AFileOfAMessageWithoutADateGoesInTheMonthOfTheTimeItsMessageGets) {
  const std::string local = AddWithFile({.type = kIosImage}, "undated.jpg");
  RunSql(chat_store_, "UPDATE ZWAMESSAGE SET ZMESSAGEDATE = NULL");
  const CapturedLog log;
  const JobRun run = Convert();

  const std::string path = "Media/WhatsApp Images/" + LocalYearMonth(0) + "/" +
                           GetSHA1String("Media/undated.jpg") + ".jpg";
  EXPECT_THAT(Rows("SELECT timestamp, file_path FROM message JOIN message_media "
                   "ON message_row_id = _id"),
              ElementsAre("978307200000|" + path));
  EXPECT_EQ(run.json["media_restore"][0]["destination_path"], "/sdcard/WhatsApp/" + path);
  EXPECT_EQ(run.json["media_restore"][0]["local_path"], local);
  EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("not found in the backup")));
}

TEST_F(AndroidSideTables, AMediaRowHoldsWhatIsKnownOfTheFile) {
  const std::string key(64, 'a');
  AddWithFile({.type = kIosVideo,
               .item = R"(ZLATITUDE = 480, ZLONGITUDE = 640, ZMOVIEDURATION = 9, ZTITLE = 'caption',
                          ZAUTHORNAME = 'name', ZMEDIAURL = 'url', ZVCARDSTRING = 'video/mp4',
                          ZVCARDNAME = 'hash', ZMEDIAKEY = x'0A20)" +
                       key + "1001'"},
              "a.mp4");
  AddWithFile({.type = kIosDocument,
               .item = "ZAUTHORNAME = 'name', ZTITLE = 'Report', ZMEDIAKEY = x'0A2001'"},
              "b.pdf");
  Convert();

  EXPECT_THAT(
      Rows(R"(SELECT chat_row_id, transferred, transcoded, file_size, file_length, width, height,
                media_duration, media_caption, media_name, message_url, mime_type, file_hash,
                mute_video, media_key FROM message_media)"),
      ElementsAre("1|1|1|5|5|640|480|9|caption|name|url|video/mp4|hash|NULL|x'" + key + "'",
                  "1|1|1|5|5|0|0|0|Report|name|NULL|NULL|NULL|NULL|x'0a2001'"));
}

TEST_F(AndroidSideTables, AStickerIsNamedByItsHashUnlessThatLeavesTheFolder) {
  AddWithFile({.type = kIosSticker, .item = "ZVCARDNAME = 'ab/cd+e='"}, "a.webp");
  AddWithFile({.type = kIosSticker, .item = "ZVCARDNAME = '../../../x'"}, "b.webp");
  Convert();

  EXPECT_THAT(Rows("SELECT file_path FROM message_media"),
              ElementsAre("Media/WhatsApp Stickers/ab/cd+e=.enc",
                          "Media/WhatsApp Stickers/" + GetSHA1String("Media/b.webp") + ".webp"));
}

TEST_F(AndroidSideTables, AFileThatTheBackupLacksKeepsItsRowAndIsNotListed) {
  Remove(AddWithFile({.type = kIosImage}, "listed.jpg"));
  Add({.type = kIosImage, .item = "ZFILESIZE = 5, ZMEDIALOCALPATH = 'Media/unlisted.jpg'"});
  Add({.type = kIosImage, .item = "ZFILESIZE = 5"});

  EXPECT_EQ(Convert().text, "{\n\t\"media_restore\" : null\n}");
  EXPECT_THAT(Rows("SELECT file_path IS NULL FROM message_media"), ElementsAre("0", "0", "1"));
}

TEST_F(AndroidSideTables, AManifestWithoutItsTableListsNothingButABrokenOneEndsTheJob) {
  AddWithFile({.type = kIosImage}, "a.jpg");
  PutFile(backup_.manifest_path(), "");
  EXPECT_TRUE(Convert().json["media_restore"].isNull());

  Remove(msgstore_);
  PutFile(backup_.manifest_path(), std::string(4096, 'x'));
  EXPECT_EQ(TryToConvert().code, kErrorPrepare);
}

TEST_F(AndroidSideTables, LinksAndEventsKeepTheirDetails) {
  enum EventField { kName = 1, kDescription = 2, kStart = 4, kLink = 5, kEnd = 7 };
  protobuf::Writer party;
  party.AddText(kName, "Party").AddText(kDescription, "Bring cake").AddVarint(kStart, 1000);
  party.AddText(kLink, "https://call").AddVarint(kEnd, 2000);
  Add({.type = kIosLink, .text = "see", .item = "ZMEDIAURL = 'https://page', ZTITLE = 'Page'"});
  Add({.type = kIosEvent, .metadata = party.Take()});
  Add({.type = kIosEvent, .item = "ZMEDIAURL = 'https://nameless'"});
  Add({.type = kIosEvent, .item = "ZFILESIZE = 0"});
  RunSql(chat_store_,
         "INSERT INTO ZWAMESSAGEDATAITEM (ZMESSAGE, ZINDEX, ZSUMMARY) VALUES (1, 0, 'About')");
  Convert();

  EXPECT_THAT(Rows("SELECT message_type FROM message"), ElementsAre("0", "92", "92", "92"));
  EXPECT_THAT(Rows("SELECT description, page_title, url FROM message_text"),
              ElementsAre("About|Page|https://page", "NULL|Bring cake|https://call",
                          "NULL|NULL|https://nameless", "NULL|NULL|NULL"));
  EXPECT_THAT(Rows("SELECT * FROM message_event WHERE message_row_id = 2"),
              ElementsAre("2|0|Party|Bring cake|NULL|NULL|NULL|NULL|https://call|1000|2000|1|"
                          "0|0|1|0|0|0"));
  EXPECT_THAT(Rows("SELECT name FROM message_event WHERE message_row_id > 2"),
              ElementsAre("https://nameless", "Event"));
  EXPECT_THAT(Rows("SELECT count(*) FROM message_media"), ElementsAre("0"));
}

TEST_F(AndroidSideTables, APlaceHasANameAndAnAddressAndALiveLocationItsDuration) {
  Add({.type = kIosLocation,
       .item = "ZLATITUDE = 1.5, ZLONGITUDE = 2.5, ZVCARDNAME = 'Café\nMain St\nTown'"});
  Add({.type = kIosLocation,
       .text = "dropped",
       .item = "ZMEDIAORIGIN = 1, ZAUTHORNAME = '77', ZMEDIAURLDATE = 600000902"});
  Add({.type = kIosLocation,
       .item = "ZMEDIAORIGIN = 1, ZAUTHORNAME = 'Ana', ZFILESIZE = 4, ZMOVIEDURATION = 60"});
  Convert();

  EXPECT_THAT(
      Rows(R"(SELECT message_type, text_data, latitude, longitude, place_name, place_address,
                        live_location_share_duration, live_location_sequence_number
                      FROM message JOIN message_location ON message_row_id = _id)"),
      ElementsAre("5|NULL|1.5|2.5|Café|Main St\nTown|0|0", "16|NULL|0.0|0.0|NULL|NULL|900|77",
                  "16|NULL|0.0|0.0|NULL|NULL|60|4"));
}

TEST_F(AndroidSideTables, ContactCardsAreSplitSortedAndWrittenOnce) {
  const std::string separator = "_$!<VCard-Separator>!$_";
  Add({.chat = kTeamChat, .type = kIosContact, .item = "ZVCARDNAME = 'Di', ZVCARDSTRING = 'D'"});
  Add({.type = kIosContact,
       .item = "ZMOVIEDURATION = 3, ZVCARDNAME = 'Bo_$!<Name>!$_Al', ZVCARDSTRING = 'B" +
               separator + "A" + separator + "B" + separator + "'"});
  Convert();

  EXPECT_THAT(Rows("SELECT message_type, text_data FROM message"), ElementsAre("4|Di", "14|Bo"));
  EXPECT_THAT(Rows("SELECT * FROM message_vcard"), ElementsAre("1|2|A", "2|2|B", "3|1|D"));
}

}  // namespace
}  // namespace quendal::test
