#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "common/BytePacking.h"
#include "common/FileUtil.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "whatsapp/older/model/AnMediaInfo.h"
#include "whatsapp/older/model/AnMessageReader.h"

namespace quendal::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;

constexpr char kGroup[] = "1-2@g.us";

class AnMessageReaderTest : public testing::Test {
 protected:
  AnMessageReaderTest() { gWhatsAppData = {}; }
  ~AnMessageReaderTest() override { gWhatsAppData = {}; }

  // Adds a received text to the group, changed by `assignments`.
  void Add(const std::string& key_id, const std::string& assignments) {
    RunSql(path_, Concat("INSERT INTO messages (key_remote_jid, key_from_me, key_id, timestamp, "
                         "media_wa_type) VALUES ('",
                         kGroup, "', 0, '", key_id,
                         "', 1999, '0');"
                         "UPDATE messages SET ",
                         assignments, " WHERE _id = last_insert_rowid()"));
  }

  MessagesByChat Read() {
    SQLite3Wrapper db;
    MessagesByChat chats;
    EXPECT_EQ(db.OpenSource(path_), kOk);
    EXPECT_EQ(GetAnMessages(db, chats), kOk);
    return chats;
  }

  TempFolder folder_;
  const std::string path_ = samples::whatsapp::WriteAndroidAppData(
      {}, folder_.path(), samples::whatsapp::AndroidLayout::kOlder);
};

TEST(OlderKindsTest, NumbersAndroidsTypesAndActions) {
  constexpr struct {
    int type, action;
    bool in_broadcast;
    int kind;
  } kMessages[] = {
      {0, 0, false, 0},    {1, 0, false, 1},   {11, 0, false, 17}, {11, 5, false, 1},
      {36, 0, false, 29},  {7, 9, true, 3},    {7, 9, false, 1},   {7, 14, true, 4},
      {7, 14, false, 10},  {7, 21, false, 1},  {7, 29, false, 25}, {7, 30, false, 26},
      {7, 31, false, 27},  {7, 32, false, 28}, {7, 56, false, 29}, {7, 69, false, 31},
      {27, 18, false, 32}, {0, 70, false, 33}, {0, -1, false, 1},
  };
  for (const auto& [type, action, in_broadcast, kind] : kMessages) {
    EXPECT_EQ(static_cast<int>(GetAnMessageType(type, action, in_broadcast)), kind) << action;
  }
  constexpr std::pair<int, int> kMedia[] = {{0, 14},  {25, 0},  {15, 10}, {23, 11},
                                            {42, 12}, {43, 13}, {64, 14}, {90, 14}};
  for (const auto& [type, kind] : kMedia) {
    EXPECT_EQ(static_cast<int>(GetAnMessageMediaType(type)), kind) << type;
  }
}

TEST_F(AnMessageReaderTest, ReadsChatMessagesAndPassesOverTheRest) {
  Add("text", "data = 'hi', remote_resource = 'ann@s', starred = 1");
  Add("template", "_id = 50");
  Add("call", "_id = 60, media_wa_type = '1'");
  Add("undated", "timestamp = 0");
  Add("status", "key_remote_jid = 'status@broadcast'");
  Add("dropped", "key_remote_jid = 'bob@s', media_size = 8");
  RunSql(path_,
         "INSERT INTO message_template (message_row_id, content_text_data) VALUES (50, 'offer');"
         "INSERT INTO missed_call_logs (message_row_id, video_call) VALUES (60, 1)");

  MessagesByChat chats = Read();
  EXPECT_THAT(chats, ElementsAre(testing::Key(kGroup), testing::Pair("bob@s", testing::IsEmpty())));
  const std::vector<MMessageInfo>& messages = chats[kGroup];
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].data, "hi");
  EXPECT_EQ(messages[0].timestamp, 1);
  EXPECT_EQ(messages[0].sender.jid, "ann@s");
  EXPECT_TRUE(messages[0].starred);
  EXPECT_EQ(messages[1].data, "offer");
  EXPECT_EQ(messages[2].type, MMessageKind::kMissedVideoCall);
}

TEST_F(AnMessageReaderTest, SplitsAnEventPerMemberAndNumbersTheMemberships) {
  gWhatsAppData.groups[kGroup];
  Add("left", "media_size = 13, participant_hash = 'h'");
  Add("back", "media_size = 4, remote_resource = 'b@s'");
  Add("unknown", "media_size = 13, participant_hash = 'other'");
  RunSql(path_,
         "INSERT INTO group_participants_history (timestamp, gjid, jid, action, old_phash, "
         "new_phash) VALUES (0, '', 'x@s', 0, '', 'h'), (0, '', 'a@s,b@s,c@s', 0, '', 'h')");

  Lines members;
  std::set<std::string> key_ids;
  MessagesByChat chats = Read();
  for (const MMessageInfo& message : chats[kGroup]) {
    members.push_back(message.group_member);
    key_ids.insert(message.key_id);
  }
  EXPECT_THAT(members, ElementsAre("a@s", "b@s", "c@s", "b@s"));
  EXPECT_EQ(key_ids.size(), 4u);
  EXPECT_FALSE(gWhatsAppData.groups[kGroup].members["a@s"].active);
  EXPECT_TRUE(gWhatsAppData.groups[kGroup].members["b@s"].active);
  EXPECT_EQ(gWhatsAppData.group_member_ids[kGroup + "c@s"s], 3);
}

TEST_F(AnMessageReaderTest, RecordsOnlyThePreviewThumbnailsThatItWrote) {
  gWhatsAppData.output_folder = folder_.Folder("out");
  folder_.Folder("out/blocked.thumb");
  for (const char* key_id : {"saved", "blocked", "../escaped"}) {
    Add(key_id, "data = 'u', media_name = 'T', thumb_image = x'00FFD8FFE001'");
  }
  EXPECT_EQ(Blob2HexStr(Read()[kGroup].at(0).media.media_info), "0a01751a0154");
  EXPECT_EQ(gWhatsAppData.thumbnail_files.size(), 1u);
  const MIOSMediaFileInfo* saved = gWhatsAppData.thumbnail_files.Find({kGroup, 0, "saved"});
  ASSERT_NE(saved, nullptr);
  EXPECT_EQ(ReadFile(saved->local_path), "\xFF\xD8\xFF\xE0\x01");
}

TEST(AnMediaInfoTest, AThumbnailThatCannotBeOpenedOrWrittenGivesMinusOne) {
  const TempFolder folder;
  const std::string jpeg = "\xFF\xD8\xFF\xE0";
  const ByteView picture = AsBytes(jpeg);
  EXPECT_EQ(SaveBlobInfoToFile(picture, folder / "a.thumb"), 0);
  EXPECT_EQ(SaveBlobInfoToFile(picture, folder.path()), kNoThumbnail);
  // A device is no file of the job's to replace.
  if (CheckIsFileExist("/dev/full")) {
    EXPECT_EQ(SaveBlobInfoToFile(picture, "/dev/full"), kNoThumbnail);
  }
  // Created, and then cut short as on a full disk.
  EXPECT_TRUE(HoldsWhereFilesStopAt(
      2, [&] { return SaveBlobInfoToFile(picture, folder / "b.thumb") == kNoThumbnail; }));
}

TEST(AnMediaInfoTest, TakesPathsAndKeyFromTheSerialisedObject) {
  MMediaInfo media;
  GetAnMediaInfoFromThumbImage(
      AsBytes("..Media/GBWhatsApp Images/a.jpg\x77\x02\x00/\x00\x04/v/x.\x00\x20KEYpp."s), media);
  EXPECT_EQ(media.file_path, "Media/GBWhatsApp Images/a.jpg");
  EXPECT_EQ(AsChars(media.media_info), "\x22\x04/v/x\x68\x00"s);
  EXPECT_EQ(AsChars(media.media_key_info), "\x0A\x20KEY");
}

}  // namespace
}  // namespace quendal::test
