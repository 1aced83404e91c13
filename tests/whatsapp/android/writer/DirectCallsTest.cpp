// The writer on a model made by hand: what no job runs, and what no reader can cause.

#include <gmock/gmock.h>

#include "samples/IosBackup.h"
#include "tests/support/CallArchive.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "whatsapp/android/MsgstoreSchema.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class AndroidWriterDirect : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(model_.dst_db_.OpenTarget(msgstore_), 0);
    ASSERT_EQ(model_.dst_db_.ExecuteAll(MsgstoreSchema(/*is_business=*/true)), 0);
    model_.InsertGroupList(
        {.jid = "9@g.us",
         .members = {{"1@lid", kRoleAdmin}, {"2@lid", kRoleMember}, {"3@lid", kRoleInactive}}});
  }

  Lines Rows(const std::string& sql) const { return Select(msgstore_, sql); }

  TempFolder folder_;
  const std::string msgstore_ = folder_ / "msgstore.db";
  samples::IosBackup backup_{folder_ / "backup"};
  WhatsappDataManager model_{backup_.folder(), folder_ / "out", /*is_business=*/false};
  RestoreProgressManager progress_;
  WhatsappAnConvertAlgorithm writer_{model_, progress_, "/sdcard/"};
};

TEST_F(AndroidWriterDirect, ImportsTheCallHistoryFromItsLastCallToItsFirst) {
  CallArchive archive;
  archive.AddCall(
      {{"incoming", true}, {"duration", 12.9}, {"medium", 1}, {"outcome", 2}, {"txBytes", 300}},
      {"1@lid"});
  archive.AddCall({}, {"2@lid", "stranger@lid", "1@lid"});
  archive.AddCall({}, {"stranger@lid", "1@lid"});
  archive.AddCall({}, {});
  archive.AddCall({{"date", PlistUid{9999}}}, {"1@lid"});
  archive.Write(backup_.PathOf(ios_whatsapp_calls_log_filename));
  ASSERT_EQ(writer_.ConvertGroup(), 0);

  EXPECT_EQ(writer_.ConvertCallsLog(), 0);
  EXPECT_THAT(Rows(R"(SELECT c._id, user, from_me, length(call_id), timestamp, video_call, duration,
                        call_result, bytes_transferred
                      FROM call_log c JOIN jid ON jid._id = jid_row_id ORDER BY c._id)"),
              ElementsAre("1|2|1|41|978307201500|0|0|0|0", "2|1|0|41|978307201500|1|12|2|300"));
  EXPECT_THAT(Rows(R"(SELECT call_log_row_id, user, call_result FROM call_log_participant_v2 p
                      JOIN jid ON jid._id = jid_row_id ORDER BY p._id)"),
              ElementsAre("1|2|5", "1|1|5"));
}

TEST_F(AndroidWriterDirect, EachEditionImportsOnlyItsOwnCallHistory) {
  ASSERT_EQ(writer_.ConvertGroup(), 0);
  const auto import_after_adding = [&](const char* file_id, int duration) {
    CallArchive archive;
    archive.AddCall({{"duration", duration}}, {"1@lid"});
    archive.Write(backup_.PathOf(file_id));
    EXPECT_EQ(writer_.ConvertCallsLog(), 0);
  };
  import_after_adding(ios_whatsapp_business_calls_log_filename, 1);
  import_after_adding(ios_whatsapp_calls_backup_log_filename, 2);
  import_after_adding(ios_whatsapp_calls_log_filename, 3);
  model_.is_business_ = true;
  EXPECT_EQ(writer_.ConvertCallsLog(), 0);

  EXPECT_THAT(Rows("SELECT duration FROM call_log"), ElementsAre("2", "3", "1"));
}

TEST_F(AndroidWriterDirect, LabelsAreWrittenWholeOrNotAtAll) {
  model_.is_business_ = true;
  model_.labels_[1].name = "Paid";
  model_.chat_labels_["no-chat@lid"] = {1};
  ASSERT_EQ(writer_.ConvertGroup(), 0);

  RunSql(msgstore_,
         "CREATE TRIGGER full BEFORE INSERT ON labeled_jid BEGIN SELECT raise(FAIL, 'full'); END");
  EXPECT_EQ(writer_.ConvertLabels(), kErrorWrite);
  EXPECT_THAT(Rows("SELECT * FROM labels"), IsEmpty());

  RunSql(msgstore_, "DROP TRIGGER full");
  EXPECT_EQ(writer_.ConvertLabels(), 0);
  EXPECT_THAT(Rows("SELECT raw_string FROM labeled_jid JOIN jid ON jid._id = jid_row_id"),
              ElementsAre("no-chat@lid"));
}

TEST_F(AndroidWriterDirect, WritesTheTablesOfTheOlderLayout) {
  RunSql(msgstore_, "CREATE TABLE group_participants (gjid, jid, admin, pending, sent_sender_key)");
  model_.InsertGroupList({.jid = "7@g.us", .creator_jid = "5@lid"});
  model_.InsertGroupList({.jid = "8@g.us", .members = {{"6@lid", kRoleInHiddenChat}}});
  model_.InsertChatList({.chat_id = 1, .last_message_id = 0, .jid = "0@broadcast"});
  model_.InsertChatList({.chat_id = 2, .hidden = 1, .last_message_id = 0, .jid = "9@g.us"});

  EXPECT_EQ(writer_._ConvertGroupParticipants(), 0);
  EXPECT_EQ(writer_._ConvertChatForAnChatList(), 0);
  EXPECT_EQ(writer_.DeleteInvalidChatRecord(), 0);
  // The members of a hidden chat are left out, as from group_participant_user, while the older
  // chat list has every chat.
  EXPECT_THAT(Rows("SELECT gjid, jid, admin FROM group_participants"),
              ElementsAre("7@g.us|5@lid|0", "8@g.us|6@lid|0"));
  EXPECT_THAT(Rows("SELECT _id, key_remote_jid FROM chat_list"), ElementsAre("2|9@g.us"));
}

TEST_F(AndroidWriterDirect, QuotesForOneReplyAtOnce) {
  RunSql(msgstore_, R"(INSERT INTO message (chat_row_id, from_me, key_id, origin, text_data)
                       VALUES (2, 0, 'K', 1, 'Elsewhere'), (1, 0, 'K', 1, 'Hello'))");
  WhatsappMsg reply = {.row_id = 7, .chat_row_id = 1, .quoted_key_id = "K"};
  WhatsappMsg orphan = {.row_id = 8, .chat_row_id = 1, .quoted_key_id = "gone"};

  EXPECT_EQ(writer_._ConvertQuoteMessageEx(reply), 0);
  EXPECT_EQ(writer_._ConvertQuoteMessageEx(orphan), 0);
  EXPECT_THAT(Rows("SELECT message_row_id, origin, text_data FROM message_quoted"),
              ElementsAre("7|0|Hello"));
  EXPECT_EQ(reply.lookup_tables, 2);
  EXPECT_EQ(orphan.lookup_tables, 0);
}

TEST_F(AndroidWriterDirect, ReadsTheThumbnailOfAMediaMessage) {
  backup_.AddFile(kWhatsAppDomain, "Message/Media/a.thumb", "picture");
  ASSERT_EQ(model_.manifest_db_.OpenSource(backup_.manifest_path()), 0);
  WhatsappMsg message = {.kind = kMsgMedia, .media = {.xmpp_thumb_path = "Media/a.thumb"}};

  EXPECT_EQ(writer_._ConvertiOSMessageThumbnailsToAndroid(message), ToBytes("picture"));
  message.kind = kMsgText;
  EXPECT_THAT(writer_._ConvertiOSMessageThumbnailsToAndroid(message), IsEmpty());
}

}  // namespace
}  // namespace quendal::test
