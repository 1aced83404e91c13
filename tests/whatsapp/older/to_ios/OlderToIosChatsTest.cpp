// Sessions, groups, broadcast lists, profile pictures and labels.

#include "tests/whatsapp/older/to_ios/OlderToIosFixture.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

class OlderToIosChats : public OlderToIosFixture {
 protected:
  static constexpr char kList[] = "1@broadcast";

  Lines ChatsOfMessages() const {
    return Stored(
        "SELECT ZCONTACTJID FROM ZWAMESSAGE m JOIN ZWACHATSESSION c ON c.Z_PK = ZCHATSESSION "
        "ORDER BY m.Z_PK");
  }
};

// One photo in each chat.
History WithPhotos(std::vector<Chat> chats) {
  const auto photo = [](size_t i) {
    return Message{
        .chat = i, .key_id = std::to_string(i), .kind = Kind::kImage, .has_thumbnail = true};
  };
  return {.chats = chats, .messages = {chats.size(), photo}};
}

TEST_F(OlderToIosChats, DescribesEachKindOfSession) {
  Given(WithPhotos({{"e@g.us", "Empty"},
                    {kGroup, "Team", {kAda}},
                    {kList, "List", {kAda}},
                    {"0@s.whatsapp.net"},
                    {kAda}}),
        Layout::kOlder, R"(
      UPDATE chat SET sort_timestamp = 978307205900, archived = _id = 2, unseen_row_count = _id;
      UPDATE chat SET sort_timestamp = 0 WHERE _id > 3;
      UPDATE messages SET media_wa_type = '0', media_size = 8 WHERE key_id = '3')");
  Converted();
  EXPECT_THAT(
      Stored("SELECT ZPARTNERNAME, ZSESSIONTYPE, ZSPOTLIGHTSTATUS, ZGROUPINFO, ZARCHIVED, "
             "ZUNREADCOUNT, ZFLAGS, ZLASTMESSAGEDATE, ZMESSAGECOUNTER FROM ZWACHATSESSION"),
      ElementsAre("Empty|1|1|NULL|0|1|272|5|1", "Team|1|1|1|1|2|272|5|1", "|2|-5|NULL|0|3|272|5|1",
                  "WhatsApp|0|-5|NULL|0|4|272|NULL|0", "ada|0|-5|NULL|0|5|272|621692800|1"));
}

TEST_F(OlderToIosChats, LeavesOutAllOfAChatWithoutASession) {
  Given(WithPhotos({{"temp-1@s.whatsapp.net"},
                    {"é@g.us", "Accent", {kAda}},
                    {"../../x@g.us", "Climber"},
                    {kGroup, "Contemporary art", {kAda, kBen}}}));
  PutFile(in_ + "/apps/com.whatsapp/f/Avatars/temp-1@s.whatsapp.net.j", "picture");
  const CapturedLog log;
  const JobRun run = Converted();

  EXPECT_THAT(ChatsOfMessages(), ElementsAre(kGroup));
  EXPECT_THAT(Stored("SELECT count(*) FROM ZWAMESSAGE UNION SELECT count(*) FROM ZWAMEDIAITEM"),
              ElementsAre("1"));
  EXPECT_THAT(*run.text, AllOf(Not(HasSubstr("temp-1")), Not(HasSubstr("x@g.us"))));
  EXPECT_THAT(log.text(), HasSubstr("Chat(é@g.us) gets no session: 1 messages left out"));
  // The keys of the group that was left out stay unused.
  EXPECT_THAT(Stored("SELECT Z_NAME, Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT IN (5, 6)"),
              ElementsAre("WAGroupInfo|2", "WAGroupMember|2"));
}

TEST_F(OlderToIosChats, TakesMembersFromTheListsAndFormerOnesFromTheMessages) {
  Given({.chats = {{kGroup, "Team", {kAda, kBen, kCy}}},
         .messages = {{.key_id = "created", .sender = kAda, .kind = Kind::kGroupRenamed},
                      {.key_id = "stranger", .text = "Hi", .sender = "dee@s.whatsapp.net"},
                      {.key_id = "added",
                       .sender = kAda,
                       .kind = Kind::kMemberAdded,
                       .added_member = "eve@s.whatsapp.net"}}},
        Layout::kCurrent, R"(
      UPDATE message_system SET action_type = 11 WHERE message_row_id = 2;
      UPDATE group_participant_user SET rank = 1 WHERE _id = 2)");
  Converted();
  EXPECT_THAT(Stored("SELECT Z_PK, ZCONTACTNAME, ZISACTIVE, ZISADMIN FROM ZWAGROUPMEMBER"),
              ElementsAre("1|ada|1|1", "2|ben|1|1", "3|cy|1|0", "4|eve|1|0", "5|dee|0|0"));
  EXPECT_THAT(Messages("ZGROUPMEMBER"), ElementsAre("1", "5", "4"));
  EXPECT_THAT(Stored("SELECT ZCREATORJID FROM ZWAGROUPINFO"), ElementsAre(kBen));
}

TEST_F(OlderToIosChats, LinksTheCopiesOfABroadcastAcrossBatches) {
  Given({.chats = {{kList, "List", {kAda, kBen}}, {kAda}, {kBen}, {kCy}},
         .messages = {{.chat = 0, .key_id = "B", .text = "All", .from_me = true},
                      {.chat = 1, .key_id = "B", .text = "All", .from_me = true},
                      {.chat = 2, .key_id = "B", .text = "All", .from_me = true},
                      {.chat = 3, .key_id = "C", .text = "In no list"}}},
        Layout::kOlder, "DELETE FROM chat WHERE _id > 2");
  PutBatchBefore(3);
  const CapturedLog log;
  Converted();
  EXPECT_THAT(ChatsOfMessages(), ElementsAre(kList, kAda, kBen));
  EXPECT_THAT(Messages("ZPARENTMESSAGE"), ElementsAre("NULL", "1", "1"));
  EXPECT_THAT(log.text(), HasSubstr("Chat(cy@s.whatsapp.net) is not in the chat list"));
}

TEST_F(OlderToIosChats, CarriesACopyThatComesBatchesBeforeItsList) {
  Given({.chats = {{kList, "List", {kAda}}, {kAda}},
         .messages = {{.chat = 1, .key_id = "B", .text = "All", .from_me = true},
                      {.chat = 0, .key_id = "B", .text = "All", .from_me = true}}},
        Layout::kOlder, "DELETE FROM chat WHERE _id = 2");
  PutBatchBefore(3);
  Converted();
  EXPECT_THAT(ChatsOfMessages(), ElementsAre(kAda, kList));
  EXPECT_THAT(Messages("ZTEXT"), ElementsAre("All", "All"));
}

TEST_F(OlderToIosChats, FindsThePicturesOfEveryBatch) {
  Given(WithPhotos({{kAda}, {kList, "List", {kAda}}, {kBen}}), Layout::kOlder);
  PutBatchBefore(3);
  const std::string avatar = Concat(in_, "/apps/com.whatsapp/f/Avatars/", kAda, ".j");
  PutFile(avatar, "picture");
  const JobRun run = Converted();

  EXPECT_THAT(Stored("SELECT Z_PK, ZJID, ZPATH = 'Media/Profile/ada-' || ZPICTUREID || '.jpg' "
                     "FROM ZWAPROFILEPICTUREITEM"),
              ElementsAre("1|ada@s.whatsapp.net|1", "2|ben@s.whatsapp.net|NULL"));
  EXPECT_EQ(run.json[run.json.size() - 1]["local_path"], avatar);
}

TEST_F(OlderToIosChats, LabelsNameTheSessionsOfTheirChats) {
  Given({.chats = {{kAda}, {kBen}, {kCy}},
         .messages = {{.chat = 0, .key_id = "A", .text = "a"},
                      {.chat = 2, .key_id = "C", .text = "c"}},
         .labels = {{"New", 3, {0, 1}}, {"Paid", 4, {2, 0}}},
         .is_business = true},
        Layout::kOlder, R"(
      UPDATE labels SET _id = 5, predefined_id = NULL WHERE _id = 2;
      UPDATE labeled_jids SET label_id = 5 WHERE label_id = 2;
      INSERT INTO labeled_jids (label_id, jid) VALUES (9, 'ada@s.whatsapp.net'))");
  Converted();

  const std::string labels = out_ + "/" + ios_whatsapp_business_label_db;
  const std::string uri = "x-coredata://21D23562-5902-4821-AC54-96D783836D9A/WAChatSession/p";
  EXPECT_THAT(Stored("SELECT ZCONTACTJID FROM ZWACHATSESSION"), ElementsAre(kCy, kAda));
  EXPECT_THAT(Select(labels,
                     "SELECT Z_PK, Z_OPT, ZNAME, ZCOLORID, ZPREDEFINEDID, ZORDERINDEX, ZTYPE "
                     "FROM ZWASMBLABEL"),
              ElementsAre("1|2|New|3|0|0|4", "5|2|Paid|4|0|1|4"));
  EXPECT_THAT(Select(labels, "SELECT Z_PK, ZENTITYKEY FROM ZWASMBLABELEDENTITYPROXY"),
              ElementsAre("1|" + uri + "2", "2|" + uri + "1"));
  EXPECT_THAT(Select(labels, "SELECT * FROM Z_1PROXIES ORDER BY 1, 2"),
              ElementsAre("1|1", "5|1", "5|2"));
  EXPECT_THAT(Select(labels, "SELECT Z_MAX FROM Z_PRIMARYKEY"), ElementsAre("5", "3"));
}

}  // namespace
}  // namespace quendal::test
