// Chats, people, groups and rooms, and the stores' bookkeeping.

#include "tests/line/AndroidToIosFixture.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

constexpr char kGroupMembers[] =
    "SELECT ZID, ZMID FROM Z_1MEMBERCHATUSERS JOIN ZUNIFIEDGROUP g ON g.Z_PK = Z_1GROUPS "
    "JOIN ZUNIFIEDGROUPUSER u ON u.Z_PK = Z_2MEMBERCHATUSERS ORDER BY 1, 2";
constexpr char kChatMembers[] =
    "SELECT c.ZMID, u.ZMID FROM Z_1MEMBERS JOIN ZCHAT c ON c.Z_PK = Z_1CHATS "
    "JOIN ZUSER u ON u.Z_PK = Z_12MEMBERS ORDER BY 1, 2";

TEST_F(LineAndroidToIos, WritesChatsAndContacts) {
  Given(
      "UPDATE chat SET is_notification = 1, message_count = 3, read_message_count = 5, read_up = "
      "'77', last_created_time = '978307201500', input_text = 'draft', last_message = 'またね';"
      "INSERT INTO chat (chat_id, type, is_archived) VALUES ('me', 1, 1), ('r1', 2, 0), ('c1', 3, "
      "0);"
      "UPDATE contacts SET relation = 2, contact_type = 8, hidden = 1, picture_path = '/p', "
      "custom_name = 'Chai', updated_time = 978307202500 WHERE m_id = 'u2'");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_THAT(InStore("SELECT * FROM ZCHAT WHERE Z_PK = 1"),
              ElementsAre("1|1|1|0|NULL|1|NULL|NULL|77|77|NULL|0|0|-2|NULL|NULL|1.5|draft|NULL|"
                          "またね|u1|NULL"));
  EXPECT_THAT(InStore("SELECT ZMID, ZTYPE, ZALERT, ZENABLE FROM ZCHAT WHERE Z_PK > 1"),
              ElementsAre("me|100|1|0", "r1|1|1|1", "c1|2|1|1"));
  EXPECT_THAT(
      InStore("SELECT Z_PK, Z_ENT, ZMID, ZNAME, ZSORTABLENAME, ZCUSTOMNAME, ZISFRIEND, ZISHIDDEN, "
              "ZCONTACTTYPE, ZUSERTYPE, ZPICTURESTATUS, ZPICTUREURL, ZSTATUSUPDATEDAT FROM ZUSER"),
      ElementsAre("1|12|u1|花子|花子|NULL|1|0|0|0| |NULL|-978307200",
                  "2|12|u2|สมชาย|สมชาย|Chai|0|0|8|3| |/p|2.5"));
}

TEST_F(LineAndroidToIos, GroupsKnownOnlyByTheirMembersGetKeysAndEachMemberOnce) {
  Given(
      "INSERT INTO chat (chat_id, type) VALUES ('c1', 3), ('c2', 3);"
      "INSERT INTO contacts (m_id, created_time) VALUES ('me', 0);"
      "DROP TABLE groups; CREATE TABLE groups (id, name, updated_time, picture_status);"
      "INSERT INTO groups (rowid, id, name, updated_time, picture_status) "
      "VALUES (7, 'c2', '家族', 978307201500, 'pic');"
      "DROP TABLE membership; CREATE TABLE membership (id, m_id);"
      "INSERT INTO membership VALUES ('c2', 'u1'), ('c2', 'u1'), ('c2', 'me'), ('c2', 'nobody'), "
      "('c2', 'u2'), ('c3', 'u1'), ('c1', 'u2')");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_THAT(InStore("SELECT Z_PK, ZID, ZNAME, ZPICTURESTATUS FROM ZGROUP"),
              ElementsAre("7|c2|家族|pic", "8|c3|NULL|NULL", "9|c1|NULL|NULL"));
  EXPECT_THAT(InGroupStore("SELECT * FROM ZUNIFIEDGROUP WHERE ZID = 'c2'"),
              ElementsAre("2|1|1|1|1|0|1|0|0|0|0|1|2|1|2|1.5|c2|NULL|家族|pic"));
  EXPECT_THAT(InGroupStore(kGroupMembers), ElementsAre("c1|u2", "c2|u1", "c2|u2", "c3|u1"));
  EXPECT_THAT(InStore(kChatMembers), ElementsAre("c1|u2", "c2|u1", "c2|u2"));
  EXPECT_THAT(InStore("SELECT * FROM Z_PRIMARYKEY WHERE Z_MAX > 0"),
              ElementsAre("1|ZCHAT|0|3", "4|ZGROUP|0|9", "12|ZUSER|0|3"));
  EXPECT_THAT(InGroupStore("SELECT * FROM Z_PRIMARYKEY"),
              ElementsAre("1|UnifiedGroup|0|3", "2|UnifiedGroupUser|0|3"));
}

TEST_F(LineAndroidToIos, LearnsRoomsAndTheirPeopleFromMessages) {
  Given(
      "INSERT INTO chat (chat_id, type) VALUES ('r1', 2), ('r2', 2);"
      "INSERT INTO chat_history (server_id, chat_id, type, from_mid, content) VALUES "
      "('1', 'r1', 1, 'u3', 'before my name is known'), ('2', 'r1', 1, 'u4', 'never named'), "
      "('3', 'r1', 9, NULL, 'x\nu1\nOther\n-\nu3\n三郎\n-\nu2\nOther\n-\nu5\nFive'), "
      "('4', 'r1', 3, NULL, 'x\nu2\nOther\n-\nu6\nSix'), ('5', 'r2', 1, 'me', 'alone'), "
      "('6', 'u1', 9, NULL, 'x\nu4\nFour')");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_THAT(InStore("SELECT Z_PK, ZMID, ZNAME, ZISFRIEND FROM ZUSER WHERE Z_PK > 2"),
              ElementsAre("3|u3|三郎|0", "4|u4|NULL|0", "5|u5|Five|1", "6|u6|Six|1"));
  EXPECT_THAT(InStore("SELECT ZSENDER, ZTEXT FROM ZMESSAGE"),
              ElementsAre("3|before my name is known", "4|never named",
                          "NULL|花子,三郎,สมชาย,Five to the group", "NULL|สมชาย,Six left the group",
                          "NULL|alone", "NULL|Four to the group"));
  EXPECT_THAT(InGroupStore("SELECT ZID, ZNAME, ZMEMBERSCOUNT FROM ZUNIFIEDGROUP"),
              ElementsAre("r1|花子,三郎,Five|3", "r2|Unknown|0"));
  EXPECT_THAT(InGroupStore(kGroupMembers), ElementsAre("r1|u1", "r1|u3", "r1|u5"));
  EXPECT_EQ(InStore(kChatMembers), InGroupStore(kGroupMembers));
  EXPECT_THAT(InStore("SELECT * FROM ZGROUP"), testing::IsEmpty());
}

TEST_F(LineAndroidToIos, ADroppedContactRowLeavesNoClashAndNoFalseCreator) {
  Given(
      "DROP TABLE contacts; CREATE TABLE contacts (m_id);"
      "INSERT INTO contacts VALUES ('u1'), ('u1'), ('u2');"
      "INSERT INTO membership VALUES ('c1', 'u1', 1, 0, 0);"
      "INSERT INTO chat_history (chat_id, from_mid) VALUES ('u1', 'u9'), ('u1', 'u9')");

  ASSERT_EQ(RunJob(job_).code, kOk);

  EXPECT_THAT(InStore("SELECT Z_PK, ZMID FROM ZUSER"), ElementsAre("1|u1", "3|u2", "4|u9"));
  EXPECT_THAT(InGroupStore("SELECT ZCREATORCHATUSER FROM ZUNIFIEDGROUP"), ElementsAre("NULL"));
}

TEST_F(LineAndroidToIos, StoresAreAsCoreDataExpectsThem) {
  ASSERT_EQ(RunJob(job_).code, kOk);

  const std::string objects = "SELECT type, count(*) FROM sqlite_master WHERE sql > '' GROUP BY 1";
  EXPECT_THAT(InStore(objects), ElementsAre("index|22", "table|19"));
  EXPECT_THAT(InGroupStore(objects), ElementsAre("index|3", "table|7", "trigger|3"));
  EXPECT_EQ(InStore("SELECT Z_ENT, Z_NAME FROM Z_PRIMARYKEY"),
            InStore("SELECT rank() OVER (ORDER BY name), name FROM sqlite_master "
                    "WHERE type = 'table'"));
  EXPECT_THAT(InStore("SELECT * FROM Z_METADATA, pragma_user_version"),
              ElementsAre("1|37CFA5F7-71C8-41D0-BC1A-F16B0DC1423A|NULL|2"));
  EXPECT_THAT(InGroupStore("SELECT Z_UUID, auto_vacuum FROM Z_METADATA, pragma_auto_vacuum "
                           "WHERE hex(Z_PLIST) LIKE '%4F1020A25F6193%4F1020E2FF3FD6%'"),
              ElementsAre("D66D8716-2048-4C51-AB6D-B37AD3BB3FC4|1"));
  for (const std::string& store : {store_, group_store_}) {
    EXPECT_EQ(ReadFile(store).substr(18, 2), "\2\2") << "not in WAL mode: " << store;
  }
}

}  // namespace
}  // namespace quendal::test
