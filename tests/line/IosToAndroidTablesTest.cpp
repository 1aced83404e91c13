// What the job from iOS to Android makes of each column.

#include "common/StringUtil.h"
#include "tests/line/IosToAndroidFixture.h"

namespace quendal::test {
namespace {

using samples::line::kAccountMid;
using testing::ElementsAre;

TEST_F(LineIosToAndroid, CarriesChats) {
  Given(
      "UPDATE ZCHAT SET ZTYPE = 1, ZALERT = 1, ZLIVE = 0, ZUNREAD = 5, ZLASTUPDATED = 1.5, "
      "ZLASTMESSAGE = 'またね', ZINPUTTEXT = 'draft', ZREADUPTOMESSAGEID = 77;"
      "INSERT INTO ZCHAT (Z_PK, ZMID, ZTYPE, ZLIVE, ZLASTUPDATED) VALUES (2, 'c2', 2, 1, "
      "700000000),"
      "(3, 'u3', 100, 0, NULL), (4, 'c4', 2, 0, NULL), (5, NULL, 0, 0, NULL);"
      "INSERT INTO ZMESSAGE (ZCHAT, ZID, ZSENDSTATUS, ZTIMESTAMP) VALUES "
      "(1, '1', 1, 900), (1, '2', 2, 2305844000000000500), (1, '_3', 1, 950), "
      "(2, '_4', 1, 600), (2, '_5', 2, 2305844000000000700), (5, '6', 1, 1), (NULL, '7', 1, 1)");
  const CapturedLog log;
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(
      InAndroid("SELECT chat_id, type, is_notification, is_archived, message_count, "
                "read_message_count, last_created_time, last_message_display_time, last_message, "
                "input_text, read_up FROM chat ORDER BY 1"),
      ElementsAre("c2|3|0|1|2|2|1678307200000|700|NULL|NULL|0",
                  "c4|3|0|0|0|0|978307200000|NULL|NULL|NULL|0",
                  "u1|1|1|0|3|-2|978307201500|500|またね|draft|77",
                  "u3|1|0|0|0|0|978307200000|NULL|NULL|NULL|0"));
  EXPECT_THAT(InAndroid("SELECT DISTINCT owner_mid FROM chat"), ElementsAre(kAccountMid));
  EXPECT_THAT(InAndroid("SELECT count(*) FROM chat_history"), ElementsAre("5"));
  EXPECT_THAT(log.text(), testing::HasSubstr("messages of no known chat: 2"));
}

TEST_F(LineIosToAndroid, CarriesContactsAndGroups) {
  Given(
      "UPDATE ZUSER SET ZNAME = 'สมชาย', ZSTATUSMESSAGE = 'busy', ZPICTUREURL = '/pic', "
      "ZISFRIEND = 1, ZISREMOVED = 2, ZCAPABILITIES = 3, ZCONTACTTYPE = 4, ZISHIDDEN = 5, "
      "ZFAVORITEORDER = 6, ZISVIEWED = 7, ZSTATUSUPDATEDAT = 1");
  RunSql(stores_.groups,
         "DELETE FROM ZUNIFIEDGROUP; UPDATE ZUNIFIEDGROUPUSER SET ZMID = 'u1' WHERE Z_PK = 1;"
         "INSERT INTO ZUNIFIEDGROUP (ZID, ZNAME, ZPICTURESTATUS, ZCREATORCHATUSER, ZCREATEDTIME, "
         "ZISACCEPTED, ZISPREVENTLINKINVITATION) VALUES ('c1', '家族', '/p', 1, 2, 1, 0), "
         "('c2', 'No creator', NULL, 99, 2.25, 0, 1)");
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(
      InAndroid("SELECT m_id, name, server_name, status_msg, picture_status, picture_path, "
                "relation, status, capable_flags, contact_type, hidden, favorite, updated_time, "
                "created_time, schema_ver FROM contacts"),
      ElementsAre("u1|สมชาย|สมชาย|busy|pic|/pic|1|2|3|4|5|6|978307201000|978307201000|137"));
  EXPECT_THAT(
      InAndroid("SELECT id, name, picture_status, creator, created_time, invitation_enabled, "
                "prevented_joinby_ticket, can_invite_by_ticket FROM groups ORDER BY 1"),
      ElementsAre("c1|家族|/p|u1|978307202000|1|0|1",
                  "c2|No creator|NULL|NULL|978307202250|0|1|0"));
}

TEST_F(LineIosToAndroid, GivesEachKindItsTypes) {
  Given(
      "INSERT INTO ZMESSAGE (Z_PK, ZCONTENTTYPE, ZCHAT, ZSENDSTATUS, ZLATITUDE, ZLONGITUDE) "
      "SELECT value, value, 1, 1, 640.7, 480.7 "
      "FROM json_each('[0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 16, 17, 18, 96, 100, 112]')");
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(InAndroid("SELECT id, type, attachement_type, attachement_image FROM chat_history"),
              ElementsAre("0|1|0|0", "1|1|1|1", "2|1|2|2", "3|1|3|0", "4|0|4|0", "5|0|22|0",
                          "6|4|6|0", "7|5|7|0", "13|1|13|0", "14|1|14|0", "16|0|16|0", "17|1|0|0",
                          "18|13|18|0", "96|1|0|0", "100|1|15|0", "112|1|1|1"));
  EXPECT_THAT(InAndroid("SELECT id, attachement_image_width, attachement_image_height, parameter "
                        "FROM chat_history WHERE attachement_image_width OR parameter NOTNULL"),
              ElementsAre("1|640|480|NULL", "2|640|480|NULL", "3|NULL|NULL|DURATION\t640",
                          "112|640|480|NULL"));
}

TEST_F(LineIosToAndroid, TheSendStatusAndTheOwnChatDecideTypeAndTime) {
  Given(Concat("INSERT INTO ZCHAT (Z_PK, ZMID, ZTYPE) VALUES (2, 'keep', 100), (3, '", kAccountMid,
               "', 0); INSERT INTO ZMESSAGE (ZCHAT, ZSENDSTATUS, ZTIMESTAMP) VALUES "
               "(1, NULL, 5), (1, 0, 5), (1, 3, 5), (1, -1, 5), (1, 2, 2305844000000000005), "
               "(1, 4, 5), (2, 0, 5), (3, 1, 5)"));
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(
      InAndroid("SELECT server_id, type, status, created_time, delivered_time FROM chat_history"),
      ElementsAre("_1|27|3|5|5", "_2|27|3|5|5", "_3|1|3|5|5", "_4|1|3|5|5", "_5|1|4|5|0",
                  "_6|1|4|5|0", "_7|33|3|5|5", "_8|33|3|5|5"));
}

TEST_F(LineIosToAndroid, ALocationKeepsItsPlaceAndItsName) {
  Given(
      "INSERT INTO ZMESSAGE (ZCHAT, ZCONTENTTYPE, ZTEXT, ZLATITUDE, ZLONGITUDE) VALUES "
      "(1, 100, '東京駅\t丸の内\t1', 35.6812367, 139.767125), (1, 100, 'Here', -33.8567847, -0.5)");
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(
      InAndroid("SELECT content, location_name, location_address, location_latitude, "
                "location_longitude FROM chat_history"),
      ElementsAre("NULL|東京駅|丸の内\t1|35681237|139767125", "NULL|Here|NULL|-33856785|-500000"));
}

TEST_F(LineIosToAndroid, AMessageWithAMalformedArchiveStillArrives) {
  Given(
      "INSERT INTO ZMESSAGE (Z_PK, ZCHAT, ZSENDER, ZCONTENTTYPE, ZTEXT, ZCONTENTMETADATA) "
      "VALUES (8, 1, 1, 14, 'text', CAST('bplist00?' AS BLOB))");
  const CapturedLog log;
  ASSERT_EQ(RunJob(job_).code, kOk);
  EXPECT_THAT(InAndroid("SELECT from_mid, content, parameter FROM chat_history"),
              ElementsAre("u1|text|NULL"));
  EXPECT_THAT(log.text(), testing::HasSubstr("contents of malformed archives: 1"));
}

}  // namespace
}  // namespace quendal::test
