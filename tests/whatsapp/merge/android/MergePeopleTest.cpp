// Jids, chats, the members of groups, and labels.

#include "tests/whatsapp/merge/android/MergeFixture.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::IsSupersetOf;
using testing::UnorderedElementsAre;

// Checks the people side of the merge: which contacts, chats, group members and labels reach the
// merged store and under which ids. As elsewhere, Write() comes first, then the changes to
// transfer_ and phone_, then the job, and Merged() reads the result. In the phone's default store,
// jids 1, 2 and 3 are Cy, Bo and Ada, and 4 is the family group. The prefixes here give jids and
// chats their ids, but let SQLite number the messages.
const std::string kAddJids = "INSERT INTO jid (_id, type, raw_string) ";
const std::string kAddChats = "INSERT INTO chat (_id, jid_row_id, hidden) ";
const std::string kAddMessages =
    "INSERT INTO message (chat_row_id, sort_id, key_id, from_me, sender_jid_row_id) ";

TEST_F(AndroidMergeTest, SplitsTheTextOfANewJid) {
  Write();
  // The UPDATE gives each phone jid agent 1 and device 3, and the result has 0 for both, so these
  // values are not copied. Only the suffix .0:0 is cut from the user: 7.0:3 stays whole. A text
  // without @ serves as both user and server.
  RunSql(phone_, kAddJids + R"(VALUES (20, 17, '7.0:0@s.whatsapp.net'),
      (21, 17, '7.0:3@s.whatsapp.net'), (22, 0, 'bare'), (23, 0, ''), (24, 0, 'it''s@x');
      UPDATE jid SET agent = 1, device = 3)");

  Merge();

  EXPECT_THAT(Merged("SELECT user, server, agent, device, type FROM jid"),
              IsSupersetOf({"|status_me|0|0|11", "7|s.whatsapp.net|0|0|17",
                            "7.0:3|s.whatsapp.net|0|0|17", "bare|bare|0|0|0", "it's|x|0|0|0"}));
}

TEST_F(AndroidMergeTest, GathersAllOfAContactsChatsIntoOneInTheirCommonOrder) {
  Write();
  // The converted store links both ids by a property, and the entry x, whose value is not a jid,
  // must do no harm. It gives 1@lid to Bo while the phone gives it to Ada; the phone's link wins.
  RunSql(transfer_, R"(INSERT OR REPLACE INTO props (key, value) VALUES
      ('contact_identifier_to_chat_jid_map',
       '{"2@lid": "15550000001@s.whatsapp.net", "1@lid": "15550000002@s.whatsapp.net", "x": 1}'))");
  // Chats 3, 5 and 6 all belong to Ada. The messages go in with sort_id from 4 down to 1, so
  // neither the order of insertion nor that of the chats yields the expected one.
  RunSql(phone_, kAddJids + "VALUES (20, 18, '1@lid'), (21, 18, '2@lid'), (22, 5, 'odd@lid');" +
                     "INSERT INTO jid_map VALUES (20, 3, 7), (22, 3, 8);" + kAddChats +
                     "VALUES (5, 20, 0), (6, 21, 0);" + kAddMessages + R"(VALUES
      (3, 4, 'fourth', 0, 0), (5, 3, 'third', 0, 0), (6, 2, 'second', 0, 0), (3, 1, 'first', 0, 0))");

  Merge();

  EXPECT_THAT(Merged("SELECT key_id FROM message WHERE chat_row_id = 1 ORDER BY sort_id"),
              ElementsAre("T1", "first", "second", "third", "fourth"));
  EXPECT_THAT(Merged("SELECT " + Jid("lid_row_id") + ", " + Jid("jid_row_id") + " FROM jid_map"),
              ElementsAre(std::string("1@lid|") + kAda));
}

TEST_F(AndroidMergeTest, CarriesAJidOfAnyTypeForARowThatNeedsItButAddsNoChatForIt) {
  Write();
  // A sender, a group member and a call's creator each have a type that gets no chat. Chats 5 to 8
  // are a newsletter, the status list, a hidden chat and one whose jid has no type; their messages
  // must not be copied.
  RunSql(phone_, kAddJids + R"(VALUES (20, 26, 'sender@bot'), (21, 21, 'member@newsletter'),
      (22, 19, 'caller@lid'), (23, 5, 'status@broadcast'), (24, 0, 'hidden@s.whatsapp.net'),
      (25, NULL, 'untyped@s.whatsapp.net');
      INSERT INTO group_participant_user (group_jid_row_id, user_jid_row_id) VALUES (4, 21);
      INSERT INTO call_log (jid_row_id, call_creator_device_jid_row_id) VALUES (3, 22);)" +
                     kAddChats + "VALUES (5, 21, 0), (6, 23, 0), (7, 24, 1), (8, 25, 0);" +
                     kAddMessages +
                     R"(VALUES (3, 1, 'bot', 0, 20), (3, 2, 'nobody', 0, 99), (5, 3, 'news', 0, 0),
                               (6, 4, 'status', 0, 0), (7, 5, 'hidden', 0, 0),
                               (4, 6, 'untyped', 0, 25), (8, 7, 'alone', 0, 0))");

  Merge();

  EXPECT_THAT(Merged("SELECT raw_string FROM jid WHERE type IN (5, 19, 21, 26) OR type IS NULL"),
              UnorderedElementsAre("sender@bot", "member@newsletter", "caller@lid",
                                   "untyped@s.whatsapp.net"));
  EXPECT_THAT(Merged("SELECT key_id, " + Jid("sender_jid_row_id") + " FROM message WHERE _id > 2"),
              ElementsAre("untyped|untyped@s.whatsapp.net", "bot|sender@bot"));
  // The only chat added is Cy's, which has no message and so points at 0.
  EXPECT_THAT(Merged("SELECT " + Jid("jid_row_id") +
                     ", hidden, created_timestamp, "
                     "last_message_row_id FROM chat WHERE _id > 3"),
              ElementsAre(std::string(kCy) + "|0|1600000000000|0"));
}

TEST_F(AndroidMergeTest, GivesAGroupTheMembersThatItHasOnThePhone) {
  History phone = Phone();
  phone.chats.push_back({"2@g.us", "Choir", {kBo}});
  History converted = Converted();
  converted.chats.push_back({"3@g.us", "Old team", {kBo}});
  Write(converted, phone);
  // The phone's member row with user 0 stands for the owner and comes out as status_me, with jid
  // 20 as its device.
  RunSql(phone_, kAddJids + R"(VALUES (20, 17, '15550100000.0:0@s.whatsapp.net');
      INSERT INTO group_participant_user (group_jid_row_id, user_jid_row_id) VALUES (4, 0), (4, 1))");

  Merge();

  // The LEFT JOIN keeps a member without a device row in the list, with NULL in place of the
  // device, as for Cy.
  const auto members_of = [&](const std::string& group) {
    return Merged("SELECT " + Jid("user_jid_row_id") + ", rank, add_timestamp, " +
                  Jid("device_jid_row_id") +
                  " FROM group_participant_user u "
                  "LEFT JOIN group_participant_device ON group_participant_row_id = u._id "
                  "WHERE group_jid_row_id = " +
                  Id(group) + " ORDER BY u._id");
  };
  const char* const owner = "status_me|0|1600000000000|15550100000.0:0@s.whatsapp.net";
  EXPECT_THAT(
      members_of(kFamily),
      ElementsAre("15550000001@s.whatsapp.net|2|1600000000000|15550000001.0:0@s.whatsapp.net",
                  "15550000003@s.whatsapp.net|0|1600000000000|NULL", owner));
  EXPECT_THAT(
      members_of("2@g.us"),
      ElementsAre("15550000002@s.whatsapp.net|2|1600000000000|15550000002.0:0@s.whatsapp.net",
                  owner));
  // This group exists only in the converted history, so there are no members on the phone to
  // replace Bo with.
  EXPECT_THAT(members_of("3@g.us"), testing::Contains(testing::StartsWith(kBo)));
  EXPECT_THAT(Merged("SELECT subject FROM chat WHERE jid_row_id = " + Id("2@g.us")),
              ElementsAre("Choir"));
}

TEST_F(AndroidMergeTest, KeepsTheMembersWhenThePhoneHasNoTableOfThem) {
  Write();
  RunSql(phone_, "DROP TABLE group_participant_user");
  // Read before the job runs, so these are the converted members. They must come back unchanged.
  const Lines before = Merged("SELECT * FROM group_participant_user");

  Merge();

  EXPECT_EQ(Merged("SELECT * FROM group_participant_user"), before);
}

TEST_F(AndroidMergeTest, FailsWhenThePhonesTableOfMembersLacksAColumn) {
  Write();
  // Unlike a missing table, one without add_timestamp is an error and must not be passed over in
  // silence.
  RunSql(phone_, R"(DROP TABLE group_participant_user;
      CREATE TABLE group_participant_user (_id INTEGER PRIMARY KEY, group_jid_row_id INTEGER,
                                           user_jid_row_id INTEGER, rank INTEGER);
      INSERT INTO group_participant_user (group_jid_row_id, user_jid_row_id) VALUES (4, 0))");
  // Must be in place before the job runs in order to catch its message.
  const CapturedLog log;

  EXPECT_EQ(RunJob(MergeJob()).code, QN_ERROR_PREPARE);
  EXPECT_THAT(log.text(), testing::HasSubstr("no such column: add_timestamp"));
}

TEST_F(AndroidMergeTest, MergesLabelsByNameAndMovesNewOnesOffTakenColours) {
  History converted = Converted();
  converted.is_business = true;
  Write(converted);
  RunSql(transfer_,
         "INSERT INTO labels VALUES (3, 'Paid', 4, 0, 3), (7, 'Due', 6, 2, 7);"
         "INSERT INTO labeled_jid VALUES (1, 3, " +
             Id(kAda) + ")");
  // Paid exists on both sides and keeps the held id 3. Clash wants predefined id 4 and colour 2,
  // which Paid and Due already have, and gets 7 and 3; Own keeps its free 5 and 9. The second Own
  // is folded into the first, and the hidden and typed labels are left out.
  RunSql(phone_, R"(DROP INDEX labels_index;
      INSERT INTO labels (_id, label_name, predefined_id, color_id, type, hidden) VALUES
          (1, 'Paid', 0, 1, 0, 0), (2, 'Clash', 4, 2, 0, 0), (3, 'Own', 5, 9, 0, 0),
          (4, 'Own', 0, 10, 0, 0), (5, 'Hidden', 0, 11, 0, 1), (6, 'Typed', 0, 12, 1, 0);
      INSERT INTO labeled_jid (label_id, jid_row_id) VALUES
          (1, 3), (1, 1), (3, 2), (4, 2), (4, 3), (5, 3), (2, 0))");

  EXPECT_THAT(RunJob(MergeJob()).Progress(), testing::Contains(90));
  Merge();

  EXPECT_THAT(Merged("SELECT * FROM labels WHERE _id > 7"),
              ElementsAre("8|Clash|7|3|8", "9|Own|5|9|9"));
  // Each pair appears once although Paid on Ada was on both sides and Own on Bo came from two
  // labels. The link of Clash to jid 0 is dropped.
  EXPECT_THAT(Merged("SELECT label_id || ' ' || " + Jid("jid_row_id") + " FROM labeled_jid"),
              ElementsAre("3 15550000001@s.whatsapp.net", "3 15550000003@s.whatsapp.net",
                          "9 15550000002@s.whatsapp.net", "9 15550000001@s.whatsapp.net"));
}

}  // namespace
}  // namespace quendal::test
