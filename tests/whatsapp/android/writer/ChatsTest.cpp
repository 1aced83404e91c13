#include "tests/whatsapp/android/writer/AndroidWriterTest.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using testing::UnorderedElementsAre;
using AndroidChats = AndroidWriterTest;

TEST_F(AndroidChats, AChatShowsItsNewestTextElseItsNewestEventElseAnything) {
  Add({.text = "newest, though first"});
  Add({.text = "older"});
  Add({.type = kIosNotice, .event = 2});
  AddWithFile({.type = kIosImage}, "a.jpg");
  Add({.chat = kTeamChat, .type = kIosNotice, .event = 2});
  Add({.chat = kTeamChat, .type = kIosNotice, .event = 32});
  Add({.chat = kTeamChat, .text = ""});
  RunSql(chat_store_, "UPDATE ZWAMESSAGE SET ZMESSAGEDATE = ZMESSAGEDATE - 9 WHERE Z_PK = 2");
  Convert();

  EXPECT_THAT(Rows("SELECT _id, " + UserOf("jid_row_id") + R"(, hidden, subject, sort_timestamp,
                      display_message_row_id, last_message_row_id, last_read_receipt_sent_message_row_id
                    FROM chat)"),
              ElementsAre("1|1|0|Ana|1578307201000|1|1|1", "2|9|0|Team|1578307205000|5|5|5",
                          "3|0|0|News|0|-1|-1|-1"));
}

TEST_F(AndroidChats, AnyHiddenFlagKeepsOutTheChatAndItsMessages) {
  Hide(kAnaChat, 2);
  Hide(kTeamChat, 1);
  for (const ChatKey chat : {kAnaChat, kTeamChat, kListChat}) {
    AddWithFile({.chat = chat, .type = kIosImage}, "a.jpg");
  }
  Convert();

  EXPECT_THAT(Rows("SELECT _id, last_message_row_id FROM chat"), ElementsAre("3|3"));
  EXPECT_THAT(Rows("SELECT chat_row_id FROM message"), ElementsAre("3"));
}

TEST_F(AndroidChats, ActiveMembersAreWrittenWithTheirPhones) {
  AddMember(kTeamChat, "4@lid");
  AddMember(kTeamChat, kAna, /*is_active=*/false);
  AddMember(kListChat, kAna, /*is_active=*/false);
  Convert();

  EXPECT_THAT(Rows("SELECT p._id, " + UserOf("group_jid_row_id") + ", " +
                   UserOf("user_jid_row_id") + R"(, rank, j.user, j.type, j.raw_string
                   FROM group_participant_user p
                   LEFT JOIN group_participant_device ON group_participant_row_id = p._id
                   LEFT JOIN jid j ON j._id = device_jid_row_id ORDER BY p._id)"),
              ElementsAre(StartsWith("1|0|15550100000|0|"),  // The owner stands in.
                          StartsWith("2|9|15550100000|0|"), "3|9|2|2|2|17|2.0:0@s.whatsapp.net",
                          "4|9|3|0|3|17|3.0:0@s.whatsapp.net", "5|9|4|0|NULL|NULL|NULL"));
  EXPECT_THAT(Rows("SELECT user, server, agent, device, type FROM jid WHERE type NOT IN (0, 17)"),
              UnorderedElementsAre("9|g.us|0|0|1", "0|broadcast|0|0|3", "4|lid|0|0|18"));
}

TEST_F(AndroidChats, ALinkedIdIsMappedToItsContact) {
  RunSql(chat_store_, R"(
      UPDATE ZWACHATSESSION SET ZCONTACTIDENTIFIER = '11@lid' WHERE Z_PK = 1;
      INSERT INTO ZWACHATSESSION (ZCONTACTJID, ZCONTACTIDENTIFIER) VALUES
        ('55@lid', '5@s.whatsapp.net'), ('66@lid', '67@lid'), ('77@lid', 'no id'))");
  const CapturedLog log;
  Convert();

  EXPECT_THAT(Rows("SELECT " + UserOf("lid_row_id") + ", " + UserOf("jid_row_id") +
                   ", sort_id FROM jid_map"),
              ElementsAre("11|1|1", "55|5|2"));
  EXPECT_THAT(log.text(), HasSubstr("Skip invalid mapped jid key: {no id}"));
}

class AndroidLabels : public AndroidWriterTest {
 protected:
  AndroidLabels()
      : AndroidWriterTest({{"Paid", 4, {0}}, {"New", 5, {0}}, {"Paid", 6, {0, 1}}, {""}, {""}}) {}
};

TEST_F(AndroidLabels, LabelsOfOneNameBecomeOneThatKeepsAllTheirChats) {
  Add({.text = ""});
  AddWithFile({.type = kIosVideo}, "a.mp4");
  const JobRun run = Convert();

  EXPECT_THAT(Rows("SELECT * FROM labels"),
              ElementsAre("1|Paid|0|4|1", "2|New|0|5|2", "4|NULL|0|0|4", "5|NULL|0|0|5"));
  const Lines links = {"1|1@s.whatsapp.net", "2|1@s.whatsapp.net", "1|9@g.us"};
  EXPECT_EQ(Rows("SELECT label_id, jid FROM labeled_jids ORDER BY _id"), links);
  EXPECT_EQ(Rows(R"(SELECT label_id, raw_string FROM labeled_jid l JOIN jid ON jid._id = jid_row_id
                    ORDER BY l._id)"),
            links);
  // What the job writes after the labels arrives too.
  EXPECT_THAT(Rows("SELECT message_type FROM message"), ElementsAre("15", "3"));
  EXPECT_THAT(run.json["media_restore"][0]["destination_path"].asString(),
              StartsWith("/sdcard/WhatsApp Business/Media/WhatsApp Business Video/"));
}

}  // namespace
}  // namespace quendal::test
