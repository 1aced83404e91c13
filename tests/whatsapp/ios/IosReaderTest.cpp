// What the iOS reader puts into the model, also where the Android writer makes no use of it.

#include <gmock/gmock.h>

#include "common/StringUtil.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "whatsapp/ios/reader/IosKinds.h"
#include "whatsapp/ios/reader/WhatsappIosParserAlgorithm.h"

namespace quendal::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Key;
using testing::Pair;

class IosReader : public testing::Test {
 protected:
  // Reads a database that holds only what `sql` puts in, up to the first page of messages.
  void Read(const std::string& sql) {
    const std::string store = samples::whatsapp::WriteIosBackup({}, folder_.path());
    RunSql(store, sql);
    ASSERT_EQ(model_.src_db_.OpenSource(store), kOk);
    ASSERT_EQ(reader_.GetChat(), kOk);
    ASSERT_EQ(reader_.GetGroup(), kOk);
    ASSERT_EQ(reader_.GetMsgSummary(), kOk);
    ASSERT_EQ(reader_.GetMsg(), kOk);
  }

  std::vector<WhatsappMsg> TakeMessages(const std::string& chat) {
    const MessagePage page = std::exchange(model_.chats_.at(chat)->messages, {});
    return {page.begin(), page.end()};
  }

  Lines TakeKeyIds(const std::string& chat) {
    Lines ids;
    for (const WhatsappMsg& message : TakeMessages(chat)) ids.push_back(message.key_id);
    return ids;
  }

  TempFolder folder_;
  WhatsappDataManager model_{folder_.path(), "", /*is_business=*/false};
  WhatsappIosParserAlgorithm reader_{model_};
};

const std::string kOneGroup = R"(
    INSERT INTO ZWACHATSESSION (Z_PK, ZCONTACTJID) VALUES (1, '1@g.us');
    INSERT INTO ZWAGROUPMEMBER (Z_PK, ZCHATSESSION, ZMEMBERJID, ZISACTIVE)
        VALUES (1, 1, 'a@lid', 1), (2, 1, 'b@lid', 1);)";

TEST_F(IosReader, LeavesOutStatusAndCommunityChatsButKeepsTheirLinks) {
  const CapturedLog log;
  Read(R"(INSERT INTO ZWACHATSESSION
              (Z_PK, ZCONTACTJID, ZSESSIONTYPE, ZGROUPINFO, ZCONTACTIDENTIFIER, ZPARTNERNAME)
          VALUES (1, NULL, 0, 0, NULL, 'Nobody'), (2, 'status@broadcast', 3, 0, NULL, NULL),
                 (3, '3@g.us', 4, 0, '3@lid', NULL), (4, '4@broadcast', 2, 0, NULL, NULL),
                 (5, 'a@b@lid', 0, 12, 'a@b@lid', NULL), (6, '6@', 0, 0, NULL, NULL),
                 (7, '4@broadcast', 2, 0, NULL, NULL);
          INSERT INTO ZWAMESSAGE (ZCHATSESSION, ZSORT, ZSTANZAID)
          VALUES (4, 1, 'A'), (7, 2, 'B'), (3, 1, 'C'), (3, 2, 'D'))");

  EXPECT_THAT(model_.chats_, ElementsAre(Key("4@broadcast"), Key("6@"), Key("a@b@lid")));
  EXPECT_THAT(model_.groups_, ElementsAre(Key("4@broadcast"), Key("a@b@lid")));
  EXPECT_THAT(model_.users_, ElementsAre(Key("4@broadcast"), Key("a@b@lid")));
  EXPECT_EQ(model_.users_.at("a@b@lid")->user_part, "a@b");
  EXPECT_THAT(model_.contact_identifier_to_chat_jid_, ElementsAre(Pair("3@lid", "3@g.us")));
  EXPECT_EQ(model_.chats_.at("4@broadcast")->chat_id, 4);
  EXPECT_THAT(TakeKeyIds("4@broadcast"), ElementsAre("A", "B"));
  EXPECT_THAT(log.text(), HasSubstr("{chat_name:Nobody},{id:1}"));
  EXPECT_EQ(StrUtil::Split(log.text(), "can't find chat id:3").size(), 2);
}

TEST_F(IosReader, GivesMembersTheirRolesAndBatchesTheChanges) {
  Read(R"(INSERT INTO ZWACHATSESSION (Z_PK, ZCONTACTJID, ZHIDDEN)
          VALUES (1, '1@g.us', 0), (2, '2@g.us', 1), (3, '3@g.us', 0), (4, '4@g.us', 2);
          INSERT INTO ZWAGROUPINFO (ZCHATSESSION, ZCREATORJID) VALUES (1, 'c@lid'), (3, 'c@lid');
          INSERT INTO ZWAGROUPMEMBER (ZCHATSESSION, ZMEMBERJID, ZISADMIN, ZISACTIVE)
          VALUES (1, 'a@lid', 0, 1), (1, 'b@lid', 1, 1), (1, 'c@lid', 1, 1), (1, 'a@lid', 1, 1),
                 (1, 'lid_me', 0, 1), (2, 'h@lid', 1, 1), (3, 'c@lid', 1, NULL), (4, 'i@lid', 0, 1);
          INSERT INTO ZWAGROUPMEMBERSCHANGE (ZGROUPJID, ZCHANGEDATE, ZCHANGETYPE, ZMEMBERJIDS)
          VALUES ('1@g.us', 101.2, 1, 'c'), ('1@g.us', 100, 1, 'a'), ('3@g.us', 100.2, 1, 'x'),
                 ('1@g.us', 100.5, 1, 'b'), ('1@g.us', 101.3, 2, 'd'))");

  const WhatsappGroup& group = *model_.groups_.at("1@g.us");
  EXPECT_THAT(group.members, ElementsAre(Pair("a@lid", kRoleMember), Pair("b@lid", kRoleAdmin),
                                         Pair("c@lid", kRoleSuperAdmin)));
  EXPECT_THAT(model_.groups_.at("2@g.us")->members, ElementsAre(Pair("h@lid", kRoleInHiddenChat)));
  EXPECT_THAT(model_.groups_.at("3@g.us")->members, ElementsAre(Pair("c@lid", kRoleInactive)));
  EXPECT_THAT(model_.groups_.at("4@g.us")->members, ElementsAre(Pair("i@lid", kRoleInHiddenChat)));
  EXPECT_FALSE(model_.users_.contains("h@lid"));
  EXPECT_FALSE(model_.users_.contains("i@lid"));

  Lines batches;
  for (const auto& batch : group.member_infos) {
    batches.push_back(StrUtil::Join(batch.member_jids, "+"));
  }
  EXPECT_THAT(batches, ElementsAre("a+b", "c", "d"));
}

TEST_F(IosReader, CutsPagesByKeyAndOrdersEachBySort) {
  model_.limit_ = 3;
  Read(kOneGroup + R"(INSERT INTO ZWAMESSAGE (Z_PK, ZCHATSESSION, ZSORT, ZSTANZAID)
      VALUES (2, 1, 9, 'A'), (3, 1, 0, 'unsorted'), (5, 1, 4, 'B'), (6, 1, 4, 'C'),
             (7, NULL, 1, 'chatless'), (8, 1, 2, 'D'), (40, 1, 1, 'E'))");
  EXPECT_THAT(TakeKeyIds("1@g.us"), ElementsAre("B", "C", "A"));
  ASSERT_EQ(reader_.GetMsg(), kOk);
  EXPECT_THAT(TakeKeyIds("1@g.us"), ElementsAre("E", "D"));
  ASSERT_EQ(reader_.GetMsg(), kOk);
  EXPECT_THAT(TakeKeyIds("1@g.us"), ElementsAre());
  EXPECT_EQ(model_.offset_, 9);
}

TEST_F(IosReader, TwoMembersMayUseOneKeyId) {
  Read(kOneGroup + R"(INSERT INTO ZWAMESSAGE (ZCHATSESSION, ZSORT, ZSTANZAID, ZGROUPMEMBER)
                      VALUES (1, 1, 'SAME', 1), (1, 2, 'SAME', 2), (1, 3, 'SAME', 2))");
  const std::vector<WhatsappMsg> messages = TakeMessages("1@g.us");
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0].sender_jid, "a@lid");
  EXPECT_EQ(messages[1].sender_jid, "b@lid");
}

TEST_F(IosReader, DropsEmptyFilesUnknownEventsAndNoticesWithoutATimer) {
  Read(kOneGroup + R"(
      INSERT INTO ZWAMESSAGE (Z_PK, ZCHATSESSION, ZSORT, ZSTANZAID, ZMESSAGETYPE, ZGROUPEVENTTYPE)
      VALUES (1, 1, 1, 'empty image', 1, 0), (2, 1, 2, 'location', 5, 0), (3, 1, 3, 'icon', 6, 4),
             (4, 1, 4, 'unknown', 6, 5), (5, 1, 5, 'no timer', 28, 33), (6, 1, 6, 'timer', 28, 33),
             (7, 1, 7, 'image without item', 1, 0);
      INSERT INTO ZWAMEDIAITEM (ZMESSAGE, ZFILESIZE, ZMETADATA)
      VALUES (1, NULL, NULL), (1, 5, NULL), (2, 0, NULL), (5, 0, NULL), (6, 0, x'A00280F524'))");
  EXPECT_THAT(TakeKeyIds("1@g.us"), ElementsAre("location", "timer", "image without item"));
}

TEST_F(IosReader, CompletesMessagesFromTheirItems) {
  model_.own_jid_ = "me@lid";
  Read(kOneGroup + R"(
      INSERT INTO ZWAMESSAGE (Z_PK, ZCHATSESSION, ZSORT, ZSTANZAID, ZMESSAGETYPE, ZISFROMME,
                              ZMESSAGEDATE, ZMEDIASECTIONID)
      VALUES (1, 1, 1, 'live', 5, 0, 0.25, NULL), (2, 1, 2, 'event', 63, 0, NULL, 'a-b-1234'),
             (3, 1, 3, 'call', 59, 1, 7, NULL), (4, 1, 4, 'broken call', 59, 0, 8, NULL),
             (5, 1, 5, 'link', 7, 0, 9, NULL);
      INSERT INTO ZWAMEDIAITEM (ZMESSAGE, ZMEDIAORIGIN, ZMEDIAURLDATE, ZMETADATA)
      VALUES (1, 1, 900, NULL), (2, 0, NULL, x'A206030A0141'),
             (3, 0, 1.5, x'BA05100A080800100018052000100018002001'), (4, 0, 0, x'BA0510');
      INSERT INTO ZWAMESSAGEDATAITEM (ZMESSAGE, ZINDEX, ZSUMMARY)
      VALUES (5, 0, 'First'), (5, 1, 'Second'))");

  const std::vector<WhatsappMsg> messages = TakeMessages("1@g.us");
  ASSERT_EQ(messages.size(), 5);
  EXPECT_EQ(messages[0].received_timestamp, 978'307'200'250);
  EXPECT_EQ(messages[0].media.media_type, kMediaLiveLocation);
  EXPECT_EQ(messages[0].media.media_url_date, 900);
  EXPECT_EQ(messages[1].media.author_name, "A");
  EXPECT_EQ(messages[1].media.media_url_date, 1234);
  EXPECT_EQ(messages[2].media.media_url_date, 1);
  EXPECT_EQ(messages[3].media.media_type, kMediaUnknown);
  EXPECT_EQ(messages[4].summary, "First");

  ASSERT_THAT(model_.calls_, ElementsAre(Key(3)));
  const WhatsappCall& call = *model_.calls_.at(3);
  EXPECT_EQ(std::tuple(call.call_id, call.duration, call.timestamp, call.is_group_call),
            std::tuple("call", 5, 978'307'207'000, true));
  EXPECT_THAT(call.participants, ElementsAre(Pair("me@lid", kCallConnected)));
}

TEST(IosKinds, AdditionsAndRemovalsDependOnTheChat) {
  using ios_reader::_GetAnMessageType;
  EXPECT_EQ(_GetAnMessageType(6, 2, "1@broadcast"), kMsgBroadcastAdd);
  EXPECT_EQ(_GetAnMessageType(6, 2, "1@lid"), kMsgGroupAdd);
  EXPECT_EQ(_GetAnMessageType(6, 50, "1@broadcast"), kMsgGroupAdd);
  EXPECT_EQ(_GetAnMessageType(6, 7, "1@g.us"), kMsgGroupRemove);
  EXPECT_EQ(_GetAnMessageType(6, 7, "1@lid"), kMsgBroadcastRemove);
}

TEST(IosKinds, StatusDependsOnDirectionAndType) {
  const struct {
    int event, status, type;
    bool from_me;
    int expected;
  } cases[] = {{2, 0, 6, false, 6}, {0, 0, 10, true, 6}, {0, 0, 0, true, 4},  {2, 0, 0, true, 0},
               {0, 8, 0, true, 13}, {0, 8, 0, false, 0}, {0, 6, 0, false, 5}, {0, 9, 0, true, 0}};
  for (const auto& [event, status, type, from_me, expected] : cases) {
    EXPECT_EQ(ios_reader::_GetMessageStatus(event, status, type, from_me), expected) << status;
  }
}

}  // namespace
}  // namespace quendal::test
