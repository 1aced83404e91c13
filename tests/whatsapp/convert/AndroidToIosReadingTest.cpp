// What the job finds in the tables of both Android layouts. The first message has row id 2.

#include <filesystem>

#include "common/Protobuf.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "tests/support/StoreChecks.h"
#include "tests/whatsapp/convert/AndroidToIosFixture.h"

namespace quendal::test {
namespace {

using samples::whatsapp::Chat;
using samples::whatsapp::History;
using samples::whatsapp::Kind;
using samples::whatsapp::Message;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr char kAda[] = "1@s.whatsapp.net";
constexpr char kBen[] = "2@s.whatsapp.net";
constexpr char kCleo[] = "3@s.whatsapp.net";
constexpr char kClub[] = "100@g.us";
constexpr char kMember[] = "(SELECT ZMEMBERJID FROM ZWAGROUPMEMBER WHERE Z_PK = ZGROUPMEMBER)";

// Ada's messages in a chat with her, or in a group. The jid rows of that are 1: the group, 2: Ada,
// 3: Ben and 4: Cleo.
History From(const Chat& chat, std::vector<Message> messages) {
  for (size_t i = 0; i < messages.size(); ++i) {
    if (messages[i].key_id.empty()) messages[i].key_id = "K" + std::to_string(i);
    if (chat.IsGroup()) messages[i].sender = kAda;
  }
  return {.chats = {chat}, .messages = messages};
}
History WithAda(std::vector<Message> messages) { return From({kAda}, std::move(messages)); }
History InClub(std::vector<Message> messages) {
  return From({kClub, "Club", {kAda, kBen, kCleo}}, std::move(messages));
}

std::string Hex(std::string_view text) { return Blob2HexStr(AsBytes(text)); }

class AndroidToIosReading : public AndroidToIosFixture {
 protected:
  void Converted(const History& history, Layout layout, const std::string& changes = "") {
    Given(history, layout, changes);
    const JobRun run = Convert();
    ASSERT_EQ(run.code, kOk);
    list_ = run.text.value();
    EXPECT_TRUE(IsSoundChatStore(store()));
  }

  std::string list_;
};

TEST_F(AndroidToIosReading, RejectsChatsByTheirIdsAndNeverByTheirSubjects) {
  History history = {.chats = {{kClub, "Second attempt", {kAda}},
                               {"2@broadcast", "The broadcast", {kAda}},
                               {"33@s.whatsapp.net"},
                               {"status@broadcast"},
                               {"4@broadcast"},
                               {"5@temp"},
                               {"Server@s.whatsapp.net"},
                               {"../../6@g.us", "Escape"},
                               {"7\xC3\xA9@g.us", "Accent"}}};
  std::vector<Message> messages;
  for (size_t chat = 0; chat < history.chats.size(); ++chat) {
    messages.push_back({.chat = chat,
                        .key_id = "K" + std::to_string(chat),
                        .from_me = true,
                        .kind = Kind::kImage,
                        .has_thumbnail = true});
  }
  history.messages = messages;
  Converted(history, Layout::kCurrent);
  EXPECT_THAT(Stored("SELECT ZPARTNERNAME, ZSESSIONTYPE FROM ZWACHATSESSION ORDER BY Z_PK"),
              ElementsAre("Second attempt|1", "The broadcast|2", "33|0"));
  EXPECT_THAT(Messages("ZSTANZAID"), ElementsAre("K0", "K1", "K2"));
  EXPECT_THAT(list_, Not(HasSubstr("..")));
}

TEST_F(AndroidToIosReading, ReadsAChatsStateAndThePhoneNumberOfALinkedId) {
  Converted(From({"77@lid"}, {{.text = "Hi"}}), Layout::kCurrent,
            "UPDATE chat SET archived = 1, unseen_row_count = 4;"
            "UPDATE message SET starred = 1;"
            "INSERT INTO jid (_id, raw_string) VALUES (9, '1@s.whatsapp.net');"
            "INSERT INTO jid_map VALUES (1, 9, 0), (8, 9, 0)");
  EXPECT_THAT(Stored("SELECT ZARCHIVED, ZUNREADCOUNT, ZCONTACTIDENTIFIER FROM ZWACHATSESSION"),
              ElementsAre("1|4|1@s.whatsapp.net"));
  EXPECT_THAT(Messages("ZSTARRED"), ElementsAre("1"));
}

TEST_F(AndroidToIosReading, MergesTheMembersOfBothParticipantTables) {
  Converted(InClub({{.text = "Hi"}}), Layout::kCurrent,
            "INSERT INTO group_participants (gjid, jid, admin) VALUES "
            "('100@g.us', '2@s.whatsapp.net', 1), ('100@g.us', '4@s.whatsapp.net', 0), "
            "('100@g.us', '', 0), ('9@g.us', '5@s.whatsapp.net', 0)");
  EXPECT_THAT(Stored("SELECT substr(ZMEMBERJID, 1, 1), ZISADMIN FROM ZWAGROUPMEMBER ORDER BY 1"),
              ElementsAre("1|1", "2|1", "3|0", "4|0"));
  EXPECT_THAT(Stored("SELECT ZCREATORJID FROM ZWAGROUPINFO"), ElementsAre(kAda));
}

TEST_F(AndroidToIosReading, NamesEveryMemberOfACurrentGroupEvent) {
  const Message event = {.kind = Kind::kMemberAdded, .added_member = kBen};
  Converted(InClub({event, event, event, event, event}), Layout::kCurrent,
            "INSERT INTO message_system_chat_participant VALUES (3, 99), (3, 4);"
            "UPDATE message_system SET action_type = 14 WHERE message_row_id = 4;"
            "UPDATE message_system SET action_type = 5 WHERE message_row_id = 5;"
            "UPDATE message_system SET action_type = 10 WHERE message_row_id = 6");
  EXPECT_THAT(
      Messages(Concat("ZGROUPEVENTTYPE, ", kMember, ", ZTEXT")),
      ElementsAre(Concat("2|", kBen, "|", kAda), Concat("50|NULL|", kAda, ";", kBen, ",", kCleo),
                  Concat("7|", kBen, "|", kAda), Concat("3|", kAda, "|NULL"),
                  Concat("9|", kAda, "|", kBen)));
}

TEST_F(AndroidToIosReading, DropsOnlyTheOlderGroupEventsThatNameNobody) {
  const Message event = {.kind = Kind::kMemberAdded, .added_member = kBen};
  Converted(InClub({event, event, event, event}), Layout::kOlder,
            "UPDATE messages SET thumb_image = NULL WHERE _id > 2;"
            "UPDATE messages SET media_size = 4 WHERE _id = 4;"
            "UPDATE messages SET media_size = 15 WHERE _id = 5");
  EXPECT_THAT(Messages(Concat("ZSTANZAID, ZGROUPEVENTTYPE, ", kMember)),
              ElementsAre(Concat("K0|2|", kBen), Concat("K2|2|", kAda), "K3|10|NULL"));
}

TEST_F(AndroidToIosReading, CompletesTheKindsWhoseContentLiesInOtherTables) {
  Converted(InClub({{}, {}, {}, {.text = "C1", .from_me = true}, {.text = "C2"}, {}, {}}),
            Layout::kCurrent, R"(
      INSERT INTO message_template VALUES (2, 'Your order'), (3, 'Your code');
      UPDATE message SET message_type = 27 WHERE _id = 3;
      UPDATE message SET message_type = 36 WHERE _id = 4;
      INSERT INTO message_ephemeral_setting (message_row_id, setting_duration) VALUES (4, 86400);
      INSERT INTO message_system VALUES (5, 70), (6, 70);
      INSERT INTO call_log (call_id, video_call) VALUES ('call:C1', 1), ('call:C2', 0);
      INSERT INTO missed_call_logs (message_row_id, video_call) VALUES (7, 1), (8, 2))");
  EXPECT_THAT(Messages("ZMESSAGETYPE, ZGROUPEVENTTYPE, ZISFROMME, ZTEXT"),
              ElementsAre("0|0|0|Your order", "0|0|0|Your code", "6|26|0|86400", "10|41|0|C1",
                          "10|40|0|C2", "10|4|0|NULL", "10|1|0|NULL"));
}

TEST_F(AndroidToIosReading, ReadsPlacesCardsEventsAndViewOnceMedia) {
  const Message place = {.kind = Kind::kLocation};
  const Message card = {.text = "BEGIN:VCARD\nFN:Ben\nEND:VCARD", .kind = Kind::kContactCard};
  Converted(WithAda({place, place, card, {}, {.kind = Kind::kImage}}), Layout::kCurrent, R"(
      UPDATE message_location SET place_name = 'Park', place_address = 'Lane 1', url = 'u';
      UPDATE message SET message_type = 16 WHERE _id = 3;
      UPDATE message SET message_type = 14 WHERE _id = 4;
      INSERT INTO message_vcard SELECT NULL, 4, replace(vcard, 'Ben', 'Cleo') FROM message_vcard;
      UPDATE message SET message_type = 92 WHERE _id = 5;
      INSERT INTO message_event (message_row_id, name, join_link, start_time, end_time)
          VALUES (5, 'Picnic', 'link', 1000, 1600);
      UPDATE message SET message_type = 42 WHERE _id = 6;
      INSERT INTO message_view_once_media VALUES (6, 1))");
  const Lines media = Messages("ZMESSAGETYPE, ZLATITUDE, ZLONGITUDE, ZMOVIEDURATION, ZMEDIAURL");
  EXPECT_THAT(media, ElementsAre("5|48.8583|2.2945|0|u", "5|48.8583|2.2945|0|NULL",
                                 "4|0.0|0.0|2|NULL", "63|0.0|0.0|600|link", HasSubstr("38|")));
  EXPECT_EQ(Messages("ZVCARDNAME").front(), "Park\nLane 1");
  EXPECT_EQ(Messages("ZMESSAGESTATUS, length(ZMEDIAKEY)").back(), "5|34");
}

TEST_F(AndroidToIosReading, ReadsFilesWithTheirNamesAndOnlyWholeKeys) {
  const Message document = {.kind = Kind::kDocument}, audio = {.kind = Kind::kAudio};
  Converted(WithAda({document, document, audio}), Layout::kCurrent, R"(
      UPDATE message_media SET file_path = 'a.pdf', file_length = 7, media_name = 'Plan.pdf';
      UPDATE message_media SET media_key = x'0102', media_name = NULL WHERE message_row_id = 3;
      INSERT INTO message_system_value_change VALUES (3, 'Old.pdf');
      UPDATE message_media SET media_key = NULL, file_path = 'note' WHERE message_row_id = 4)");
  EXPECT_THAT(Messages("ZFILESIZE, ZAUTHORNAME, length(ZMEDIAKEY), substr(ZMEDIALOCALPATH, 24)"),
              ElementsAre("7|Plan.pdf|34|0/e/0e6c2a272c5caa03847715d5d91e5d99fb877a81.pdf",
                          "7|Old.pdf|NULL|0/e/0e6c2a272c5caa03847715d5d91e5d99fb877a81.pdf",
                          "7|NULL|NULL|e/b/ebb2ceb68907b4b3ba3f1cda6583fcf907ca48a3"));
}

TEST_F(AndroidToIosReading, KeepsTheCaptionsOfTheOlderLayout) {
  const Message video = {.text = "Look", .kind = Kind::kVideo};
  Converted(WithAda({{.text = "Sunset", .kind = Kind::kImage}, video, video}), Layout::kOlder,
            "UPDATE messages SET media_wa_type = 13 WHERE _id = 4");
  EXPECT_THAT(Messages("ZMESSAGETYPE, ZTEXT, length(ZMEDIAKEY)"),
              ElementsAre("1|Sunset|34", "2|Look|34", "11|Look|34"));
}

TEST_F(AndroidToIosReading, TellsWhatAReplyQuotesAndWhoWroteThat) {
  constexpr int kQuotedAuthor = 6;
  const std::string author = Blob2HexStr(protobuf::Writer().AddText(kQuotedAuthor, kAda).Take());
  for (const Layout layout : {Layout::kCurrent, Layout::kOlder}) {
    in_ = folder_.Folder(layout == Layout::kOlder ? "older" : "current");
    out_ = folder_.Folder(layout == Layout::kOlder ? "older-out" : "current-out");
    Converted(WithAda({{.text = "Hers"},
                       {.text = "Mine", .from_me = true},
                       {.text = "Yes", .reply_to = 0},
                       {.text = "No", .reply_to = 1}}),
              layout);
    const Lines quotes = Messages("ZMETADATA");
    ASSERT_EQ(quotes.size(), 4);
    EXPECT_THAT(quotes[2], AllOf(HasSubstr(Hex("K0") + author), HasSubstr(Hex("Hers"))));
    EXPECT_THAT(quotes[3], AllOf(Not(HasSubstr(author)), HasSubstr(Hex("Mine"))));
  }
}

// The app reads the quoted text of a reply as a string, as it does the message's own.
TEST_F(AndroidToIosReading, QuotesATextCutInsideAnEmojiAsValidUtf8) {
  Converted(WithAda({{.text = "Haha\xED\xA0\xBD"},
                     {.text = "caf\xE9 é"},
                     {.text = "Yes", .reply_to = 0},
                     {.text = "No", .reply_to = 1}}),
            Layout::kCurrent);
  const Lines quotes = Messages("ZMETADATA");
  ASSERT_EQ(quotes.size(), 4);
  EXPECT_THAT(quotes[2], AllOf(HasSubstr(Hex("Haha\uFFFD\uFFFD\uFFFD")), Not(HasSubstr("eda0bd"))));
  EXPECT_THAT(quotes[3], HasSubstr(Hex("caf\uFFFD é")));
}

TEST_F(AndroidToIosReading, SavesALinkPreviewsPictureOnlyInsideTheOutputFolder) {
  Converted(WithAda({{.key_id = "A", .text = "a"},
                     {.key_id = "../B", .text = "b"},
                     {.key_id = "C", .text = "c"}}),
            Layout::kOlder,
            "UPDATE messages SET media_name = 'Page', thumb_image = x'ACEDFFD8FFE041';"
            "UPDATE messages SET thumb_image = x'FFD8FFE1' WHERE key_id = 'C'");
  EXPECT_EQ(ReadFile(out_ + "/A.thumb"), "\xFF\xD8\xFF\xE0\x41");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "B.thumb"));
  EXPECT_THAT(Messages("ZMESSAGETYPE, ZTEXT, ZXMPPTHUMBPATH NOT NULL"),
              ElementsAre("7|a|1", "7|b|0", "7|c|0"));
}

TEST_F(AndroidToIosReading, ReadsACallWithItsParticipants) {
  Converted(InClub({{.kind = Kind::kCall}}), Layout::kCurrent,
            "UPDATE call_log SET video_call = 2;"
            "INSERT INTO call_log_participant_v2 VALUES (1, 1, 3, 5), (2, 1, 4, 2), (3, 1, 99, 5)");
  EXPECT_THAT(Messages("ZMETADATA").at(0),
              AllOf(HasSubstr("08011000184b"), HasSubstr(Hex(kBen)), Not(HasSubstr(Hex(kCleo)))));
  EXPECT_THAT(Select(out_ + "/" + ios_whatsapp_call_log_db,
                     "SELECT ZGROUPJIDSTRING, ZGROUPCALLCREATORUSERJIDSTRING FROM ZWACDCALLEVENT"),
              ElementsAre(Concat(kClub, "|", kAda)));
}

TEST_F(AndroidToIosReading, PrefersTheOlderLabelLinks) {
  const History history = {
      .chats = {{kAda}, {kBen}}, .labels = {{"Paid", 3, {0}}}, .is_business = true};
  const auto labeled_chats = [&](const char* name, const std::string& changes) {
    in_ = folder_.Folder(name);
    out_ = folder_.Folder(std::string(name) + "-out");
    Converted(history, Layout::kCurrent, changes);
    return Select(out_ + "/" + ios_whatsapp_business_label_db,
                  "SELECT substr(ZENTITYKEY, -2) FROM ZWASMBLABELEDENTITYPROXY");
  };
  EXPECT_THAT(labeled_chats("current", ""), ElementsAre("p1"));
  EXPECT_THAT(labeled_chats("both", "INSERT INTO labeled_jids VALUES (1, 1, '2@s.whatsapp.net')"),
              ElementsAre("p2"));
}

}  // namespace
}  // namespace quendal::test
