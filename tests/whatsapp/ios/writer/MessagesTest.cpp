#include <vector>

#include "tests/whatsapp/ios/writer/IosWriterTest.h"

namespace quendal::test {
namespace {

using samples::whatsapp::Message;

// Key ids that sort as their positions do.
std::string KeyAt(size_t position) { return std::to_string(100 + position); }

TEST_F(IosWriter, EachMediumGetsItsType) {
  const std::pair<int, int> kAndroidToIos[] = {
      {0, 0},   {1, 1},  {2, 3},   {3, 2},   {4, 4},   {5, 5},   {9, 8},   {13, 11}, {14, 4},
      {15, 14}, {16, 5}, {20, 15}, {23, 26}, {42, 38}, {43, 39}, {90, 59}, {92, 63}, {777, 0},
  };
  std::vector<Message> messages;
  std::string edits;
  Lines expected;
  for (const auto& [android, ios] : kAndroidToIos) {
    const std::string key = KeyAt(messages.size());
    messages.push_back({.key_id = key, .text = "text"});
    edits += Concat("UPDATE message SET message_type = ", std::to_string(android),
                    " WHERE key_id = '", key, "';");
    expected.push_back(std::to_string(ios) + (android == 14 ? "|16" : "|0"));
  }
  history_.messages = messages;
  WriteSource();
  EditSource(edits);
  Convert();

  EXPECT_EQ(Messages("ZMESSAGETYPE, ZFLAGS"), expected);
}

TEST_F(IosWriter, EachEventNamesWhoDidWhat) {
  // Ada acts, with the text "T". Expected: type, event type, member and text.
  const struct {
    ChatPosition chat;
    int action;
    std::vector<const char*> concerned;
    const char* expected;
  } kEvents[] = {
      {kHikers, 1, {}, "6|1|1|T"},
      {kHikers, 5, {}, "6|3|1|NULL"},
      {kHikers, 6, {}, "6|4|1|NULL"},
      {kHikers, 10, {kBo}, "6|9|1|2@s.whatsapp.net"},
      {kHikers, 11, {}, "6|12|1|T"},
      {kHikers, 12, {kBo}, "6|2|2|1@s.whatsapp.net"},
      {kHikers, 12, {kAda, kBo}, "6|50|NULL|1@s.whatsapp.net;1@s.whatsapp.net,2@s.whatsapp.net"},
      {kChoir, 14, {kBo}, "6|7|2|1@s.whatsapp.net"},
      {kChoir, 14, {kAda, kBo}, "6|7|NULL|1@s.whatsapp.net"},
      {kHikers, 15, {kBo}, "6|10|2|1@s.whatsapp.net"},
      {kHikers, 15, {}, "6|10|NULL|1@s.whatsapp.net"},
      {kHikers, 16, {kBo}, "6|11|2|1@s.whatsapp.net"},
      {kHikers, 19, {}, "10|2|NULL|NULL"},
      {kHikers, 20, {}, "6|15|1|NULL"},
      {kHikers, 21, {}, "6|16|1|NULL"},
      {kHikers, 27, {}, "6|17|1|T"},
      {kHikers, 29, {}, "6|18|1|NULL"},
      {kHikers, 30, {}, "6|19|1|NULL"},
      {kHikers, 31, {}, "6|20|1|NULL"},
      {kHikers, 32, {}, "6|21|1|NULL"},
      {kWithAda, 69, {}, "10|32|NULL|NULL"},
      {kList, 9, {}, "6|8|NULL|0"},
      {kList, 4, {kAda}, "6|2|1|NULL"},
      {kList, 7, {kAda}, "6|7|1|NULL"},
  };
  std::vector<Message> messages;
  std::string edits;
  Lines expected;
  for (const auto& event : kEvents) {
    const std::string key = KeyAt(messages.size());
    messages.push_back({.chat = event.chat,
                        .key_id = key,
                        .text = "T",
                        .sender = kAda,
                        .kind = Kind::kGroupRenamed});
    edits += Concat("UPDATE message_system SET action_type = ", std::to_string(event.action),
                    " WHERE message_row_id = ", MessageRow(key), ";");
    for (const char* jid : event.concerned) {
      edits += Concat("INSERT INTO message_system_chat_participant VALUES (", MessageRow(key), ", ",
                      JidRow(jid), ");");
    }
    expected.push_back(event.expected);
  }
  history_.messages = messages;
  WriteSource();
  EditSource(edits);
  Convert();

  EXPECT_EQ(Messages("ZMESSAGETYPE, ZGROUPEVENTTYPE, ZCONTACTNAME, ZTEXT"), expected);
  EXPECT_THAT(Messages("ZISFROMME, ZMESSAGESTATUS, ZSENTDATE, ZTOJID, ZFROMJID IS NOT NULL"),
              testing::Each("0|0|NULL|NULL|1"));
}

TEST_F(IosWriter, ANumberChangeNamesTheOtherNumber) {
  history_.messages = {{.key_id = "A"}, {.key_id = "B"}};
  WriteSource(AndroidLayout::kOlder);
  EditSource(R"(
      UPDATE messages SET media_size = 28, media_name = 'other', media_caption = key_remote_jid
      WHERE key_id = 'A';
      UPDATE messages SET media_size = 28, media_name = key_remote_jid, media_caption = 'other'
      WHERE key_id = 'B')");
  Convert();

  EXPECT_THAT(Messages("ZMESSAGETYPE, ZGROUPEVENTTYPE, ZTEXT, ZMEDIAITEM"),
              ElementsAre("10|5|other|NULL", "10|6|other|NULL"));
}

TEST_F(IosWriter, AMessageHasItsDirectionStatusAndStar) {
  history_.messages = {{.key_id = "A", .text = "a", .time = 978'307'260, .from_me = true},
                       {.key_id = "B", .text = "b", .time = 978'307'200},
                       {.chat = kHikers, .key_id = "C", .text = "c", .time = 978'307'201}};
  WriteSource();
  EditSource("UPDATE message SET starred = 1, status = 4 WHERE key_id = 'A'");
  Convert();

  EXPECT_THAT(Messages("ZISFROMME, ZTOJID, ZFROMJID, ZMESSAGESTATUS, ZSTARRED, ZSORT, ZSENTDATE"),
              ElementsAre("1|1@s.whatsapp.net|NULL|1|1|1|60", "0|NULL|1@s.whatsapp.net|10|NULL|2|0",
                          "0|NULL|10@g.us|8|NULL|1|1"));
}

TEST_F(IosWriter, TheCopyOfABroadcastPointsToTheListsMessage) {
  history_.messages = {{.chat = kList, .key_id = "A", .text = "news", .from_me = true},
                       {.chat = kWithAda, .key_id = "A", .text = "news", .from_me = true},
                       {.chat = kHikers, .key_id = "A", .text = "news", .from_me = true}};
  Convert();

  EXPECT_THAT(Messages("m.Z_PK, ZTOJID, ZPARENTMESSAGE"),
              ElementsAre("1|0@broadcast|NULL", "2|10@g.us|NULL", "3|1@s.whatsapp.net|1"));
}

// List ids are the times of their creation, and chat ids sort as texts: many numbers come first.
TEST_F(IosWriter, TheCopyOfABroadcastPointsToTheListsMessageWhateverTheOrderOfTheirChats) {
  constexpr char kEarlyNumber[] = "15550100001@s.whatsapp.net";
  history_.chats = {{"1700000000@broadcast", "News", {kEarlyNumber}}, {kEarlyNumber}};
  history_.messages = {{.chat = 0, .key_id = "A", .text = "news", .from_me = true},
                       {.chat = 1, .key_id = "A", .text = "news", .from_me = true}};
  Convert();

  EXPECT_THAT(Messages("m.Z_PK, ZTOJID, ZPARENTMESSAGE"),
              ElementsAre("1|15550100001@s.whatsapp.net|2", "2|1700000000@broadcast|NULL"));
}

TEST_F(IosWriter, TheCopyOfABroadcastPointsToTheListsMessageOnALaterPage) {
  history_.messages = {{.chat = kWithAda, .key_id = "A", .text = "news", .from_me = true},
                       {.chat = kList, .key_id = "A", .text = "news", .from_me = true}};
  WriteSource();
  // Rows without a time are skipped, but fill the first page behind the copy.
  EditSource(
      "UPDATE message SET _id = 500000 WHERE chat_row_id = 4;"
      "WITH n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n LIMIT 100000) "
      "INSERT INTO message (_id, chat_row_id, from_me, key_id) SELECT i, 1, 0, i FROM n");
  Convert();

  EXPECT_THAT(Messages("m.Z_PK, ZTOJID, ZPARENTMESSAGE"),
              ElementsAre("1|1@s.whatsapp.net|2", "2|0@broadcast|NULL"));
}

}  // namespace
}  // namespace quendal::test
