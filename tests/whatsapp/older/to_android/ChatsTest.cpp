#include "backup/BackupLayout.h"
#include "common/RestoreCommon.h"
#include "tests/whatsapp/older/to_android/Fixture.h"
#include "whatsapp/older/to_android/Groups.h"

namespace quendal::test {
namespace {

TEST_F(OlderToAndroid, WritesEachContactIdOnceWithItsLatestMessage) {
  Source(R"(UPDATE ZWACHATSESSION SET ZARCHIVED = 1, ZUNREADCOUNT = -1 WHERE Z_PK = 1;
            INSERT INTO ZWACHATSESSION(Z_PK, ZCONTACTJID, ZPARTNERNAME) VALUES
              (4, '1@s.whatsapp.net', 'Ann again'), (5, '1@status', ''), (6, 'status@broadcast', ''),
              (7, 'nobody', ''), (8, '5@lid', ''))");
  AddMessages("ZMESSAGEDATE", "(1, 'a', 0, 0, 9), (4, 'b', 0, 0, 5), (5, 'post', 0, 0, 7)");
  Convert();

  EXPECT_THAT(Messages("key_remote_jid, key_id"),
              ElementsAre("1@s.whatsapp.net|a", "1@s.whatsapp.net|b"));
  EXPECT_THAT(Rows("SELECT * FROM jid"),
              ElementsAre("1|1|s.whatsapp.net|NULL|NULL|0|1@s.whatsapp.net",
                          "2|1-1500000000|g.us|NULL|NULL|1|1-1500000000@g.us",
                          "3|7|broadcast|NULL|NULL|3|7@broadcast", "4|NULL|NULL|NULL|NULL|0|NULL",
                          "5|5|lid|NULL|NULL|0|5@lid"));
  EXPECT_THAT(
      Rows(R"(SELECT key_remote_jid, subject, creation, archived, unseen_message_count,
                        message_table_id, last_message_table_id, last_read_message_table_id,
                        sort_timestamp FROM chat_list)"),
      ElementsAre("1@s.whatsapp.net|NULL|NULL|1|-1|3|3|3|978307209000",
                  "1-1500000000@g.us|Choir|1500000000000|NULL|NULL|0|0|0|0",
                  "nobody|NULL|NULL|NULL|NULL|0|0|0|0", "5@lid|NULL|NULL|NULL|NULL|0|0|0|0"));
  EXPECT_THAT(
      Rows(R"(SELECT jid_row_id, hidden, subject, created_timestamp, display_message_row_id,
                        last_message_row_id, last_read_receipt_sent_message_row_id, sort_timestamp
                      FROM chat)"),
      ElementsAre("1|0|Ann|NULL|3|3|3|978307209000", "2|0|Choir|1500000000000|NULL|NULL|NULL|NULL",
                  "3|0|List|NULL|NULL|NULL|NULL|NULL", "5|0|NULL|NULL|NULL|NULL|NULL|NULL"));
}

TEST_F(OlderToAndroid, WritesPresentMembersOnceAndPairsTheirChanges) {
  Source(R"(UPDATE ZWAGROUPMEMBER SET ZISACTIVE = 0 WHERE Z_PK = 3;
            INSERT INTO ZWAGROUPMEMBER(ZCHATSESSION, ZMEMBERJID, ZISACTIVE)
              VALUES (2, '1@s.whatsapp.net', 1), (99, 'lost@x', 1);
            INSERT INTO ZWAGROUPMEMBERSCHANGE(ZGROUPJID, ZMEMBERJIDS, ZCHANGEDATE, ZCHANGETYPE,
                                              ZPHASHBEFORECHANGE)
              VALUES ('g', 'a,b', 3, 1, NULL), ('g', 'c', 2, 1, 'alone'), ('g', 'a,b', 1, 1, 'x'),
                     ('g', 'a,b', 2, 2, 'y'), ('h', 'c', 4, 1, 'other'))");
  Convert();

  EXPECT_THAT(Rows("SELECT * FROM group_participants"),
              ElementsAre("1|1-1500000000@g.us|1@s.whatsapp.net|1|0|0",
                          "2|1-1500000000@g.us|22@s.whatsapp.net|0|0|0"));
  EXPECT_THAT(Rows("SELECT * FROM group_participants_history"),
              ElementsAre("1|978307201000|g|a,b|1|1:x|1:y", "2|978307202000|g|a,b|2|1:y|1:"));

  SQLite3Wrapper android;
  ASSERT_EQ(android.OpenSource(target_), 0);
  EXPECT_TRUE(older_to_android::CheckIsGroupMemberExist(android, {kGroup, kBen}));
  EXPECT_FALSE(older_to_android::CheckIsGroupMemberExist(android, {kGroup, "lost@x"}));
}

TEST(OlderGroupChanges, MergeWithinASecondOfTheFirstOfTheirType) {
  std::vector<older_to_android::GroupMemberChangeInfo> records;
  BuildGroupChangeArray({"h1", {"a"}, 1, 10.0}, records);
  BuildGroupChangeArray({"h2", {"b"}, 1, 11.0}, records);
  BuildGroupChangeArray({"h3", {"c"}, 1, 11.5}, records);
  BuildGroupChangeArray({"h4", {"d"}, 2, 11.5}, records);

  ASSERT_EQ(records.size(), 3U);
  EXPECT_THAT(records[0].member_jids, ElementsAre("a", "b"));
  EXPECT_EQ(records[0].phash_before_change, "h2");
  EXPECT_EQ(records[0].change_date, 10.0);
}

TEST_F(OlderToAndroid, LabelsStayOnTheirChatsWhenOneWasDeletedOrIsRepeated) {
  Prepare({.chats = {{kAnn}, {kBen}},
           .labels = {{"Gone", 1, {0}}, {"Paid", 2, {1}}, {"New", 3, {0}}, {"Paid", 4, {0, 1}}},
           .is_business = true});
  const std::string labels = GetBackupFilePath(in_, ios_whatsapp_business_label_db);
  RunSql(labels, "DELETE FROM ZWASMBLABEL WHERE Z_PK = 1");

  EXPECT_THAT(Convert().Progress(), testing::Contains(35));
  EXPECT_THAT(Rows("SELECT * FROM labels"), ElementsAre("1|Paid|NULL|2", "2|New|NULL|3"));
  EXPECT_THAT(Rows("SELECT label_id, jid FROM labeled_jids ORDER BY 1, 2"),
              ElementsAre("1|1@s.whatsapp.net", "1|22@s.whatsapp.net", "2|1@s.whatsapp.net"));

  RunSql(labels, "DROP TABLE Z_1PROXIES");
  ClearTarget();
  const CapturedLog log;
  Convert();
  EXPECT_EQ(Rows("SELECT * FROM labels").size(), 2U);
  EXPECT_THAT(log.text(), HasSubstr("Fail convert label"));
}

}  // namespace
}  // namespace quendal::test
