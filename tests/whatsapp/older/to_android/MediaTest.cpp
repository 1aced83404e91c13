#include <filesystem>

#include "common/JavaStream.h"
#include "common/RestoreCommon.h"
#include "common/sha1.h"
#include "tests/whatsapp/older/to_android/Fixture.h"
#include "whatsapp/older/to_android/SpareRecords.h"

namespace quendal::test {
namespace {

using protobuf::Writer;

class OlderToAndroidMedia : public OlderToAndroid {
 protected:
  void AddFile(const std::string& path, std::string_view content = "file") {
    samples::IosBackup(in_).AddFile(kWhatsAppDomain, "Message/" + path, content);
  }

  static Lines Destinations(const JobRun& run) {
    Lines paths;
    for (const Json::Value& file : run.json["media_restore"]) {
      paths.push_back(file["destination_path"].asString());
    }
    return paths;
  }
};

TEST_F(OlderToAndroidMedia, FilesGetTheirColumnsRecordsAndPlaces) {
  AddMessages("ZISFROMME", R"((1, 'image', 1, 0, 1), (1, 'voice', 3, 0, 0), (1, 'paper', 8, 0, 0),
                              (1, 'remote', 2, 0, 0), (1, 'lost', 11, 0, 0), (1, 'bare', 1, 0, 0))");
  AddItem("image",
          "ZMEDIALOCALPATH, ZXMPPTHUMBPATH, ZVCARDSTRING, ZVCARDNAME, ZTITLE, ZFILESIZE, ZMEDIAURL",
          "'M/a.jpg', 'M/a.thumb', 'image/jpeg', 'hash', 'Look', 4, 'url'");
  AddItem("voice", "ZMEDIALOCALPATH, ZMOVIEDURATION, ZMEDIAORIGIN", "'/M/b.opus', 7, 1");
  AddItem("paper", "ZMEDIALOCALPATH, ZAUTHORNAME, ZTITLE", "'M/c.pdf', 'Bill.pdf', 'Title'");
  AddItem("remote", "ZVCARDSTRING", "'video/mp4'");
  AddItem("lost", "ZMEDIALOCALPATH", "'M/d.mp4'");
  for (const char* path : {"M/a.jpg", "M/b.opus", "M/c.pdf"}) AddFile(path);
  AddFile("M/a.thumb", "\x01\x02");
  const JobRun run = Convert();

  const std::string image =
      "Media/WhatsApp Images/200101/Sent/" + GetSHA1String("M/a.jpg") + ".jpg";
  EXPECT_THAT(Destinations(run), ElementsAre("/sdcard/WhatsApp/" + image,
                                             "/sdcard/WhatsApp/Media/WhatsApp Voice Notes/200101/" +
                                                 GetSHA1String("M/b.opus") + ".opus",
                                             "/sdcard/WhatsApp/Media/WhatsApp Documents/" +
                                                 GetSHA1String("M/c.pdf") + ".pdf"));
  EXPECT_EQ(ReadFile(run.json["media_restore"][0]["local_path"].asString()), "file");
  EXPECT_THAT(
      Messages(R"(media_wa_type, media_mime_type, media_hash, media_caption, media_size,
                          media_url, media_duration, origin, raw_data)"),
      ElementsAre("1|NULL|hash|Look|4|url|0|0|x'0102'",
                  "2|audio/ogg; codecs=opus|NULL|NULL|0|NULL|7|1|NULL",
                  "9|NULL|NULL|Bill.pdf|0|NULL|0|0|NULL", "3|video/mp4|NULL|NULL|0|NULL|0|0|NULL",
                  "13|NULL|NULL|NULL|0|NULL|0|0|NULL"));
  const Lines names = Messages("media_name");
  EXPECT_THAT(names,
              ElementsAre(image, testing::_, "Bill.pdf", "NULL", HasSubstr("Animated Gifs")));
  EXPECT_THAT(std::string(AsChars(BlobOf("image", "thumb_image"))), HasSubstr(image));
  EXPECT_EQ(BlobOf("remote", "thumb_image"),
            ToBytes(ReadFile(samples::ResourceFolder() + "/undownload_info")));
}

// A record built from a missing template would be one that the app cannot read.
TEST_F(OlderToAndroidMedia, MissingTemplatesAreRefusedBeforeAnythingIsWritten) {
  AddMessages("ZTEXT", "(1, 'image', 1, 0, NULL), (2, 'added', 6, 50, 'a;b')");
  AddItem("image", "ZMEDIALOCALPATH", "'M/a.jpg'");
  job_.resource_folder = in_;
  EXPECT_EQ(RunJob(job_).code, kErrorArgument);
  EXPECT_FALSE(std::filesystem::exists(target_));
  EXPECT_FALSE(std::filesystem::exists(UnfinishedPath(target_)));
}

TEST_F(OlderToAndroidMedia, NoSenderChoosesWhereAFileGoes) {
  AddMessages("ZTEXT", R"((1, 'card', 4, 0, ''), (1, 'place', 5, 0, ''), (1, 'climbs', 15, 0, ''),
                          (1, 'nameless', 15, 0, ''), (1, 'sticker', 15, 0, ''))");
  AddFile("M/s.webp");
  for (const char* key_id : {"card", "place", "climbs"}) {
    AddItem(key_id, "ZMEDIALOCALPATH, ZVCARDNAME", "'M/s.webp', '../../evil'");
  }
  AddItem("nameless", "ZMEDIALOCALPATH", "'M/s.webp'");
  AddItem("sticker", "ZMEDIALOCALPATH, ZVCARDNAME", "'M/s.webp', 'ab/c='");

  const std::string stickers = "/sdcard/WhatsApp/Media/WhatsApp Stickers/";
  const std::string by_digest = stickers + GetSHA1String("M/s.webp") + ".webp";
  EXPECT_THAT(Destinations(Convert()), ElementsAre(by_digest, by_digest, stickers + "ab/c=.enc"));
}

TEST_F(OlderToAndroidMedia, LinksAreTextsWithTheirAddress) {
  AddMessages("ZTEXT, ZMESSAGESTATUS",
              R"((1, 'preview', 7, 2, 'see', 6), (1, 'bare', 7, 2, 'alone', 6),
                                          (1, 'whole', 7, 0, 'at https://a.example', 6))");
  AddItem("preview", "ZMEDIAURL, ZFILESIZE, ZXMPPTHUMBPATH", "'https://b.example', 14, 'M/t'");
  AddItem("whole", "ZMEDIAURL, ZTITLE", "'https://a.example', 'Page'");
  AddFile("M/t");
  Source(R"(INSERT INTO ZWAMESSAGEDATAITEM(ZMESSAGE, ZINDEX, ZSUMMARY)
            VALUES (1, 1, 'other'), (1, 0, NULL), (1, 0, 'first'), (1, 0, 'second'))");
  Convert();

  EXPECT_THAT(
      Messages("data, media_wa_type, media_size, media_name, media_caption, raw_data, status"),
      ElementsAre("https://b.example\nsee|0|0|first|NULL|NULL|0", "alone|0|0|NULL|NULL|NULL|0",
                  "at https://a.example|0|0|NULL|Page|NULL|0"));
  EXPECT_THAT(Rows("SELECT my_messages FROM chat_list"), ElementsAre("1", "NULL"));
}

TEST_F(OlderToAndroidMedia, CardsAndPlaces) {
  AddMessages("ZMESSAGEDATE",
              R"((1, 'card', 4, 0, 1), (1, 'cards', 4, 0, 1), (1, 'live', 5, 0, 100),
                                 (1, 'odd', 5, 0, 100))");
  AddItem("card", "ZVCARDNAME, ZVCARDSTRING", "'Cy_$!<x>', 'VCARD'");
  AddItem("cards", "ZVCARDSTRING, ZMOVIEDURATION, ZXMPPTHUMBPATH",
          "'A_$!<VCard-Separator>!$_B', 2, 'M/t'");
  AddItem("live", "ZMEDIAORIGIN, ZMEDIAURLDATE, ZAUTHORNAME, ZLATITUDE, ZLONGITUDE, ZVCARDNAME",
          "1, 1000.9, '42', 1.5, 2.5, 'Here'");
  AddItem("odd", "ZMEDIAORIGIN, ZMOVIEDURATION, ZAUTHORNAME, ZFILESIZE", "1, 60, 'x', 3");
  AddFile("M/t");
  Convert();

  EXPECT_THAT(
      Messages("media_wa_type, media_name, data, media_duration, media_size, latitude, longitude"),
      ElementsAre("4|Cy|VCARD|0|0|0.0|0.0", "14|NULL|NULL|0|0|0.0|0.0",
                  "16|Here|NULL|900|42|1.5|2.5", "16|NULL|NULL|60|3|0.0|0.0"));
  EXPECT_EQ(Decode_Java_ArrayList_String(BlobOf("cards", "raw_data")), "A;B");
}

TEST_F(OlderToAndroidMedia, MentionsCountInGroupsAlsoAfterALongDownloadPath) {
  AddMessages("ZTEXT",
              "(2, 'text', 0, 0, '@1 @22'), (2, 'image', 1, 0, ''), (1, 'chat', 0, 0, '@1')");
  const Writer mentions = Writer().AddText(8, kAnn).AddText(8, kBen).AddText(8, kGroup);
  AddMetadata("text", mentions);
  AddMetadata("chat", mentions);
  AddItem("image", "ZTITLE, ZMETADATA",
          "'@22', " + Sql(Writer().AddText(4, std::string(300, 'p')).AddText(8, kBen)));
  Convert();
  EXPECT_THAT(Messages("mentioned_jids"), ElementsAre(Concat(kAnn, ",", kBen), kBen, "NULL"));
}

TEST(OlderSpareRecords, SpliceTextsAndReadCards) {
  using namespace older_to_android;
  const std::string model = std::string(378, 'h') + std::string(30, '-') + "0123456789";
  EXPECT_EQ(AsChars(MakeImageThumbImage(AsBytes(model), "xy")),
            std::string(378, 'h') + "\x02xy0123456789");
  EXPECT_EQ(MakeVideoThumbImage(AsBytes(model), "").size(), 426U);
  EXPECT_THAT(MakeAudioThumbImage(AsBytes("short"), "xy"), IsEmpty());
  EXPECT_THAT(MakeAudioThumbImage(AsBytes(model), std::string(256, 'x')), IsEmpty());
  EXPECT_EQ(Blob2HexStr(PackFloatToBytes(1.0F, /*big_endian=*/true)), "3f800000");
  EXPECT_THAT(GetVcardJids("waid=22:a waid=1:b waid=22:c waid=3"),
              ElementsAre("1@s.whatsapp.net", "22@s.whatsapp.net"));
}

}  // namespace
}  // namespace quendal::test
