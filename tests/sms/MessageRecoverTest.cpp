#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/JsonUtil.h"
#include "samples/SmsBackup.h"
#include "sms/MessageRecover.h"
#include "sms/SmsGuid.h"
#include "sms/SmsJson.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;

constexpr char kEarlierJson[] = R"({"SMS_content": [{"chat_identifier": "+1", "room_name": "unread",
  "content": [
    {"text": "plain", "date": 1, "guid": "unread", "tag": "deleted", "media_backup_path": "none"},
    {"text": "long", "type": 1, "belong_number": "+9", "attach_guid": "a", "ck_sync_state": 3,
     "attach_original_guid": "first", "attributedBody": "AQ==", "media_backup_path": "/a"},
    {"text": "short", "type": 1, "is_from_me": 1, "attach_guid": "b", "ck_sync_state": 3,
     "media_backup_path": "/b"}]}]})";

class MessageRecoverTest : public testing::Test {
 protected:
  MessageRecoverTest() { EXPECT_EQ(db_.OpenTarget(path_), kOk); }

  int AddOne(const char* identifier, bool new_chat) {
    std::string guid;
    return addsms_sqliteEx(db_, "text", guid, identifier, "room", /*date=*/7, /*is_from_me=*/0,
                           /*belong_number=*/"", {}, new_chat, chat_id_, handle_id_, /*error=*/0,
                           /*has_dd_results=*/0, "SMS", /*deleted=*/false, /*ios_version=*/26);
  }

  int AddEarlier() { return addsms_sqlite_extend(db_, kEarlierJson, paths_, progress_); }

  TempFolder folder_;
  samples::IosBackup backup_{folder_.path()};
  const std::string path_ = samples::AddSmsDatabase(backup_);
  SQLite3Wrapper db_;
  RestoreProgressManager progress_;
  Lines paths_;
  int chat_id_ = 0;
  int handle_id_ = 0;
};

TEST_F(MessageRecoverTest, ALoneMessageGetsPastTheChatTrigger) {
  EXPECT_EQ(AddOne("", /*new_chat=*/true), kErrorNoSmsChat);
  EXPECT_EQ(AddOne("+1", /*new_chat=*/false), kErrorNoSmsChat);
  ASSERT_EQ(AddOne("+1", /*new_chat=*/true), kOk);
  ASSERT_EQ(AddOne("unread", /*new_chat=*/false), kOk);
  EXPECT_THAT(Select(path_, "SELECT guid FROM chat"), ElementsAre("any;-;+1"));
  EXPECT_THAT(Select(path_, "SELECT * FROM chat_message_join"), ElementsAre("1|1|7", "1|2|7"));
  EXPECT_TRUE(SelectInt(path_, "SELECT 1 FROM sqlite_master WHERE name = 'verify_chat_insert'"));

  ASSERT_EQ(UpdateMsgAttribute(db_, 2, Bytes{1}), kOk);
  EXPECT_THAT(Select(path_, "SELECT attributedBody FROM message"), ElementsAre("NULL", "x'01'"));

  ASSERT_EQ(db_.Execute("DROP TABLE chat_message_join"), kOk);
  EXPECT_EQ(AddOne("+1", /*new_chat=*/false), kErrorPrepare);
  db_.CloseDB();
  EXPECT_EQ(AddOne("+1", /*new_chat=*/true), kErrorNoSmsChat);
}

TEST_F(MessageRecoverTest, ATriggerThatCannotBePutBackFailsTheWalk) {
  // Once the schema is loaded, its text can be spoilt unnoticed.
  ASSERT_EQ(db_.Execute("PRAGMA writable_schema = ON; UPDATE sqlite_master "
                        "SET sql = 'CREATE TRIGGER' WHERE name = 'verify_chat_insert'"),
            kOk);
  LeftOut left_out;
  EXPECT_EQ(addsms_sqlite_extendEx(db_, kEarlierJson, "17", paths_, progress_, true, left_out),
            kErrorExecute);
  int64_t messages = 0;
  ASSERT_EQ(db_.QueryInt("SELECT count(*) FROM message", {}, messages), kOk);
  EXPECT_EQ(messages, 0);
}

TEST_F(MessageRecoverTest, TheEarlierFormStopsAtTheChatTrigger) {
  EXPECT_EQ(AddEarlier(), kErrorPrepare);
  EXPECT_TRUE(db_.IsOpen());
  EXPECT_EQ(addsms_sqlite(db_, "text", "+1", 0, 0, "", 0, {}, true, chat_id_, handle_id_),
            kErrorPrepare);
  EXPECT_EQ(SelectInt(path_, "SELECT count(*) FROM handle"), 0);
}

TEST_F(MessageRecoverTest, TheEarlierFormWritesFewerColumnsAndEveryMessageAnew) {
  ASSERT_EQ(db_.Execute("DROP TRIGGER verify_chat_insert"), kOk);
  ASSERT_EQ(AddEarlier(), kOk);
  EXPECT_FALSE(db_.IsOpen());
  EXPECT_THAT(paths_, ElementsAre("/a", "/b"));
  EXPECT_THAT(Select(path_,
                     "SELECT text, service, is_sent, cache_has_attachments, attributedBody, "
                     "message_date FROM message m JOIN chat_message_join ON message_id = m.ROWID"),
              ElementsAre("plain|NULL|0|0|NULL|NULL", "long|NULL|0|1|x'01'|NULL",
                          "short|NULL|1|1|NULL|NULL"));
  EXPECT_THAT(Select(path_, "SELECT guid, original_guid, ck_sync_state FROM attachment"),
              ElementsAre("a|first|3", "b|NULL|NULL"));

  ASSERT_EQ(db_.OpenTarget(path_), kOk);
  ASSERT_EQ(AddEarlier(), kOk);
  EXPECT_EQ(SelectInt(path_, "SELECT count(*) FROM chat_message_join"), 6);
  EXPECT_EQ(SelectInt(path_, "SELECT count(*) FROM message_attachment_join"), 2);
  EXPECT_THAT(Select(path_, "SELECT * FROM chat"),
              ElementsAre("1|SMS;-;+1|45|3|+1|SMS|NULL|0|NULL"));
}

TEST_F(MessageRecoverTest, ListsADeletedMessageOnceAndOnlyWhereItCan) {
  EXPECT_EQ(addsms_delete_extendEx(db_, 1, 2, 3), kOk);
  EXPECT_EQ(addsms_delete_extendEx(db_, 1, 2, 4), kOk);
  EXPECT_THAT(Select(path_, "SELECT * FROM chat_recoverable_message_join"), ElementsAre("1|2|3"));
  ASSERT_EQ(db_.Execute("DROP TABLE chat_recoverable_message_join"), kOk);
  EXPECT_EQ(addsms_delete_extendEx(db_, 1, 2, 3), kOk);
}

TEST(SmsTexts, AChatIsNamedAfterItsMembers) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"members": [{"phone_number": "A"}, {"phone_number": 2}]})", "A;2"},
      {R"({"members": [{"phone_number": "B"}, {}]})", "B;"},
      {R"({"members": [{"phone_number": []}, "A", {"phone_number": "B"}]})", "B"},
      {R"({"members": [{}]})", "unknow"},
      {"[]", "unknow"},
  };
  for (const auto& [json, name] : cases) {
    Json::Value conversation;
    ASSERT_EQ(StringToJson(json, conversation), kOk);
    EXPECT_EQ(GetSMSChatName(conversation), name);
  }
}

TEST(SmsTexts, AGuidIsUpperCaseAndPadded) {
  EXPECT_EQ(GuidToString({0xabc, 0xd, 0xef01, {1, 2, 3, 4, 5, 6, 7, 0xff}}),
            "00000ABC-000D-EF01-0102-0304050607FF");
}

}  // namespace
}  // namespace quendal::test
