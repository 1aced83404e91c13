// Chats, groups, members and profile pictures.

#include "tests/whatsapp/merge/ios/MergeFixture.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

// Checks how chats, group members, group info and profile pictures of a phone's database are
// merged into a transfer database that already holds some. Each test writes both databases, bends
// rows of either with SQL and then merges, so edits must come between Write and Merge. The
// expected rows pin exact keys: new chats and messages are looked for above key 3, and the helpers
// reduce a member to the last digit of the number.
class IosMergePeople : public IosMergeTest {
 protected:
  static constexpr char kClub[] = "120363000000000002@g.us";

  // The last digit of each member's number, and whether the member is active.
  Lines MembersOf(int chat) const {
    return Merged(
        "SELECT substr(ZMEMBERJID, 11, 1), ZISACTIVE FROM ZWAGROUPMEMBER "
        "WHERE ZMEMBERJID LIKE '1555000%' AND ZCHATSESSION = " +
        std::to_string(chat) + " ORDER BY 1");
  }

  // The LEFT JOIN keeps a message whose member link leads nowhere, so a lost sender shows as NULL
  // instead of a missing line.
  Lines Senders() const {
    return Merged(
        "SELECT ZSTANZAID, ZSORT, substr(ZMEMBERJID, 11, 1) FROM ZWAMESSAGE m "
        "LEFT JOIN ZWAGROUPMEMBER g ON g.Z_PK = ZGROUPMEMBER WHERE m.Z_PK > 3");
  }
};

TEST_F(IosMergePeople, AChatThatOnlyThePhoneHasIsAdded) {
  Write({.chats = {{"", "No jid"}, {kClub, "Club", {kCy}}, {"0@s.whatsapp.net", " "}},
         .messages = {{.chat = 1, .key_id = "P1", .text = "Hi", .sender = kCy}}});
  // Emptying the jid of chat 1 makes it one that the merge can't match or add. Its key is still
  // passed over: the added chats are 5 and 6, and no row 4 appears.
  RunSql(phone_, R"(UPDATE ZWACHATSESSION SET ZARCHIVED = 1, ZUNREADCOUNT = 2, ZHIDDEN = 1;
                    UPDATE ZWACHATSESSION SET ZCONTACTJID = '' WHERE Z_PK = 1;
                    UPDATE ZWAGROUPINFO SET ZCREATORJID = 'creator', ZSUBJECTOWNERJID = 'owner')");
  Merge();
  EXPECT_THAT(Merged("SELECT * FROM ZWACHATSESSION WHERE Z_PK > 3"),
              ElementsAre("5|4|1|1|0|272|1|0|0|1|0|1|1|2|2|4|NULL|621692800|NULL|NULL|"
                          "120363000000000002@g.us|NULL|NULL|Club|NULL",
                          "6|4|1|1|0|272|1|0|0|0|0|0|-5|2|NULL|0|NULL|0|NULL|NULL|"
                          "0@s.whatsapp.net|NULL|NULL|WhatsApp|NULL"));
  EXPECT_THAT(
      Merged("SELECT Z_ENT, ZCREATORJID, ZSUBJECTOWNERJID FROM ZWAGROUPINFO WHERE Z_PK = 2"),
      ElementsAre("5|creator|owner"));
  EXPECT_THAT(Merged("SELECT Z_ENT, ZISACTIVE, ZISADMIN, ZCONTACTNAME FROM ZWAGROUPMEMBER "
                     "WHERE ZCHATSESSION = 5"),
              ElementsAre("6|1|1|15550000003", "6|1|0|15550100000"));
  EXPECT_THAT(Senders(), ElementsAre("P1|1|3"));
}

// The first row gives the name, and the members are united. Bo is inactive in one row and active
// in the other, which makes him active.
TEST_F(IosMergePeople, SeveralRowsOfOneJidBecomeOneChat) {
  Write({.chats = {{kClub, "Club", {kAda, kBo}}, {kClub, "Club again", {kBo, kCy}}},
         .messages = {{.chat = 0, .key_id = "P1", .text = "a", .sender = kAda},
                      {.chat = 1, .key_id = "P2", .text = "b", .sender = kBo},
                      {.chat = 0, .key_id = "P3", .text = "c", .sender = kBo}}});
  // Numbering by key sets one order across both rows, so P2 of the second row must land between P1
  // and P3 of the first.
  RunSql(phone_, R"(
      UPDATE ZWAMESSAGE SET ZSORT = Z_PK;
      UPDATE ZWAGROUPMEMBER SET ZISACTIVE = 0 WHERE ZCHATSESSION = 1 AND ZMEMBERJID LIKE '%2@%')");
  Merge();
  EXPECT_THAT(Merged("SELECT ZPARTNERNAME, ZMESSAGECOUNTER FROM ZWACHATSESSION WHERE Z_PK > 3"),
              ElementsAre("Club|3"));
  EXPECT_THAT(MembersOf(4), ElementsAre("1|1", "2|1", "3|1"));
  EXPECT_THAT(Senders(), ElementsAre("P1|1|1", "P2|2|2", "P3|3|2"));
}

TEST_F(IosMergePeople, ThePhoneDecidesWhoIsInAGroupThatBothHave) {
  Write(Phone({{.chat = 3, .key_id = "P1", .text = "Yes", .sender = kAda},
               {.chat = 3, .key_id = "P2", .text = "No", .sender = kCy}}));
  // Only Bo is active here beforehand, so the merge has to switch both Ada and him. The held
  // messages all sort at 1, which puts P1 at 2 and P2 at 3.
  RunSql(transfer_,
         "UPDATE ZWAGROUPMEMBER SET ZISACTIVE = ZMEMBERJID LIKE '%2@%'; "
         "UPDATE ZWAMESSAGE SET ZSORT = 1");
  // Doubles each member on the phone; the merged group must still have one row for each.
  RunSql(phone_,
         "INSERT INTO ZWAGROUPMEMBER (ZCHATSESSION, ZMEMBERJID, ZISACTIVE) "
         "SELECT ZCHATSESSION, ZMEMBERJID, 1 FROM ZWAGROUPMEMBER");
  const Lines infos = Merged("SELECT * FROM ZWAGROUPINFO");
  Merge();
  EXPECT_THAT(MembersOf(3), ElementsAre("1|1", "2|0", "3|1"));
  EXPECT_THAT(Senders(), ElementsAre("P1|2|1", "P2|3|3"));
  EXPECT_EQ(Merged("SELECT * FROM ZWAGROUPINFO"), infos);
}

// Missing on the phone doesn't mean that everybody left: without a phone chat to compare with,
// both members stay active. The phone's member rows now point to chat 0, which must not count
// either.
TEST_F(IosMergePeople, AGroupThatThePhoneLacksStaysAsItIs) {
  Write();
  RunSql(phone_, R"(DELETE FROM ZWACHATSESSION WHERE Z_PK = 4;
                    UPDATE ZWAGROUPMEMBER SET ZCHATSESSION = 0)");
  Merge();
  EXPECT_THAT(MembersOf(3), ElementsAre("1|1", "2|1"));
}

TEST_F(IosMergePeople, AGroupWithoutInfoTakesThePhones) {
  Write();
  RunSql(transfer_, "DELETE FROM ZWAGROUPINFO; UPDATE ZWACHATSESSION SET ZGROUPINFO = NULL");
  Merge();
  // The inner join also proves the link, since a copied info that chat 3 doesn't point to would
  // give no line.
  EXPECT_THAT(Merged("SELECT c.Z_PK, ZCREATORJID FROM ZWACHATSESSION c "
                     "JOIN ZWAGROUPINFO i ON i.Z_PK = ZGROUPINFO"),
              ElementsAre(std::string("3|") + kAda));
}

TEST_F(IosMergePeople, PicturesAreAddedOncePerJidAndCountersNeverFall) {
  Write();
  RunSql(transfer_, R"(DELETE FROM ZWAPROFILEPICTUREITEM;
                       INSERT INTO ZWAPROFILEPICTUREITEM VALUES (40, 12, 1, 1, 'a', 'ours', '1');
                       UPDATE Z_PRIMARYKEY SET Z_MAX = 90 WHERE Z_NAME = 'WAChatSession')");
  // One row for each case: a jid already held, two rows of one new jid, no jid, and a missing date
  // with an empty id, which become 0 and NULL.
  RunSql(phone_, R"(INSERT INTO ZWAPROFILEPICTUREITEM (ZREQUESTDATE, ZJID, ZPATH, ZPICTUREID) VALUES
      (2, 'a', 'theirs', '2'), (3, 'c', 'first', '3'), (4, 'c', 'second', '4'),
      (5, NULL, 'nobody', '5'), (NULL, 'b', 'b', ''))");
  Merge();
  EXPECT_THAT(Merged("SELECT * FROM ZWAPROFILEPICTUREITEM"),
              ElementsAre("40|12|1|1|a|ours|1", "41|12|1|0|b|b|NULL", "42|12|1|3|c|first|3"));
  // The chat counter stays at 90, above any chat key in use, while the picture counter rises to
  // 42, the last key given out.
  EXPECT_THAT(Merged("SELECT Z_MAX FROM Z_PRIMARYKEY WHERE Z_ENT IN (4, 12)"),
              ElementsAre("90", "42"));
}

}  // namespace
}  // namespace quendal::test
