// A medium's caption is where each platform's app shows it from: an iPhone's in the media item's
// title, Android's in the message's text. It goes there and back, and comes out once.

#include <gmock/gmock.h>

#include "tests/whatsapp/convert/ThereAndBack.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;

// Each medium by key id: its text and its caption as the app shows them, and a document's name.
constexpr char kAndroidMedia[] = R"(
    SELECT key_id, text_data, media_caption, iif(message_type = 9, media_name, '') FROM message
    JOIN message_media ON message_row_id = _id ORDER BY key_id)";
constexpr char kIosMedia[] = R"(
    SELECT ZSTANZAID, ZTEXT, ZTITLE, ZAUTHORNAME FROM ZWAMESSAGE m
    JOIN ZWAMEDIAITEM i ON i.Z_PK = m.ZMEDIAITEM ORDER BY ZSTANZAID)";

class Captions : public ThereAndBack {
 protected:
  History WithCaptions() const {
    return {.chats = {{"1@s.whatsapp.net"}},
            .messages = {{.key_id = "document", .text = "The bill", .kind = Kind::kDocument},
                         {.key_id = "gif", .text = "Ha", .kind = Kind::kImage},
                         {.key_id = "picture", .text = "Menu", .kind = Kind::kImage},
                         {.key_id = "unnamed", .kind = Kind::kImage},
                         {.key_id = "video", .text = "Waves", .kind = Kind::kVideo},
                         {.key_id = "voice", .kind = Kind::kAudio}},
            .is_business = GetParam()};
  }
};

// What each platform's app shows: the caption in its own place, a document's name beside it.
const Lines kOnAndroid = {"document|The bill|The bill|document.pdf",
                          "gif|Ha|Ha|",
                          "picture|Menu|Menu|",
                          "unnamed|NULL|NULL|",
                          "video|Waves|Waves|",
                          "voice|NULL|NULL|"};
const Lines kOnIos = {"document|The bill|The bill|document.pdf",
                      "gif|Ha|Ha|NULL",
                      "picture|Menu|Menu|NULL",
                      "unnamed|NULL|NULL|NULL",
                      "video|Waves|Waves|NULL",
                      "voice|NULL|NULL|NULL"};

TEST_P(Captions, OfAnIPhoneReachTheMessageTextOnAndroidAndComeBackOnce) {
  const std::string phone = WriteIosBackup(WithCaptions(), folder_ / "phone");
  RunSql(phone, "UPDATE ZWAMESSAGE SET ZMESSAGETYPE = 11 WHERE ZSTANZAID = 'gif'");
  // As an iPhone writes them: the caption in the item alone.
  ASSERT_EQ(
      Select(phone, kIosMedia),
      Lines({"document|NULL|The bill|document.pdf", "gif|NULL|Ha|NULL", "picture|NULL|Menu|NULL",
             "unnamed|NULL|NULL|NULL", "video|NULL|Waves|NULL", "voice|NULL|NULL|NULL"}));

  EXPECT_EQ(Select(ToAndroid(folder_ / "phone", "android"), kAndroidMedia), kOnAndroid);
  const auto [ios, chat_store] = ToIos(folder_ / "android", "ios");
  EXPECT_EQ(Select(chat_store, kIosMedia), kOnIos);
  EXPECT_EQ(Select(ToAndroid(ios, "back"), kAndroidMedia), kOnAndroid);
}

TEST_P(Captions, OfAnAndroidPhoneReachTheMediaItemOnAnIPhoneAndComeBackOnce) {
  const std::string phone = WriteAndroidAppData(WithCaptions(), folder_ / "phone");
  RunSql(phone, "UPDATE message SET message_type = 13 WHERE key_id = 'gif'");
  // As Android writes them: the caption in the message's text alone.
  ASSERT_EQ(Select(phone, kAndroidMedia),
            Lines({"document|The bill|NULL|document.pdf", "gif|Ha|NULL|", "picture|Menu|NULL|",
                   "unnamed|NULL|NULL|", "video|Waves|NULL|", "voice|NULL|NULL|"}));

  const auto [ios, chat_store] = ToIos(folder_ / "phone", "ios");
  EXPECT_EQ(Select(chat_store, kIosMedia), kOnIos);
  EXPECT_EQ(Select(ToAndroid(ios, "back"), kAndroidMedia), kOnAndroid);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, Captions, testing::Bool(), EditionName);

}  // namespace
}  // namespace quendal::test
