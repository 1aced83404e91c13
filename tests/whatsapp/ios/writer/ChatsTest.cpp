#include "plist/Plist.h"
#include "sqlite/Sqlite3Wrapper.h"
#include "tests/whatsapp/ios/writer/IosWriterTest.h"
#include "whatsapp/ios/ChatStoreSchema.h"
#include "whatsapp/ios/writer/WhatsappIosConvertAlgorithm.h"

namespace quendal::test {
namespace {

TEST_F(IosWriter, ChatsCarryTheirTypeCountersAndGroup) {
  history_.messages = {{.chat = kHikers, .key_id = "A", .text = "a", .sender = kBo},
                       {.chat = kHikers, .key_id = "B", .text = "b", .from_me = true}};
  WriteSource();
  EditSource(R"(UPDATE chat SET archived = 1, unseen_row_count = 2 WHERE subject = 'Hikers';
                UPDATE chat SET group_type = 1 WHERE subject = 'Choir')");
  Convert();

  EXPECT_THAT(Select(chat_db(), R"(
      SELECT ZCONTACTJID, ZPARTNERNAME, ZSESSIONTYPE, ZFLAGS, ZSPOTLIGHTSTATUS, ZARCHIVED,
             ZUNREADCOUNT, ZMESSAGECOUNTER, ZCREATORJID
      FROM ZWACHATSESSION c LEFT JOIN ZWAGROUPINFO g ON g.Z_PK = c.ZGROUPINFO ORDER BY 1)"),
              ElementsAre("0@broadcast|News|2|272|-5|0|0|0|NULL",
                          "10@g.us|Hikers|1|272|1|1|2|2|1@s.whatsapp.net",
                          "11@g.us|Choir|4|524544|1|0|0|0|1@s.whatsapp.net",
                          "1@s.whatsapp.net|1|0|272|-5|0|0|0|NULL"));
}

TEST_F(IosWriter, AnAuthorIsAMemberOfTheMessagesOwnGroupEvenAfterLeaving) {
  history_.messages = {{.chat = kHikers, .key_id = "A", .text = "a", .sender = kAda},
                       {.chat = kChoir, .key_id = "B", .text = "b", .sender = kAda},
                       {.chat = kChoir, .key_id = "C", .text = "c", .sender = kFormerMember},
                       {.chat = kChoir, .key_id = "D", .text = "d", .sender = kFormerMember},
                       {.chat = kChoir, .key_id = "E", .text = "e", .sender = kBo},
                       {.chat = kWithAda, .key_id = "F", .text = "f", .sender = kAda}};
  Convert();

  EXPECT_THAT(
      Messages("ZFROMJID, ZMEMBERJID, ZCONTACTNAME, ZISACTIVE, ZISADMIN"),
      ElementsAre("10@g.us|1@s.whatsapp.net|1|1|1", "11@g.us|1@s.whatsapp.net|1|1|1",
                  "11@g.us|3@s.whatsapp.net|3|0|0", "11@g.us|3@s.whatsapp.net|3|0|0",
                  "11@g.us|2@s.whatsapp.net|2|0|0", "1@s.whatsapp.net|NULL|NULL|NULL|NULL"));
  EXPECT_EQ(SelectInt(chat_db(), "SELECT count(*) FROM ZWAGROUPMEMBER WHERE ZISACTIVE = 0"), 2);
}

TEST_F(IosWriter, TheChatCounterCoversAGapInTheKeys) {
  WriteSource();
  // A second row for the same contact uses up a key.
  EditSource(R"(ALTER TABLE jid RENAME TO unique_jid;
                CREATE TABLE jid (_id INTEGER PRIMARY KEY, raw_string TEXT);
                INSERT INTO jid SELECT _id, raw_string FROM unique_jid;
                INSERT INTO jid VALUES (99, '10@g.us');
                INSERT INTO chat (jid_row_id, subject, sort_timestamp) VALUES (99, 'Twin', 1))");
  Convert();

  EXPECT_THAT(Select(chat_db(), R"(SELECT count(*), max(Z_PK), Z_MAX FROM ZWACHATSESSION,
                                   Z_PRIMARYKEY WHERE Z_NAME = 'WAChatSession')"),
              ElementsAre("4|5|5"));
}

TEST_F(IosWriter, ARejectedChatLeavesNoMessageAndNoFile) {
  history_.chats.push_back({"7@broadcast"});
  history_.messages = {{.chat = 4, .key_id = "A", .kind = Kind::kAudio},
                       {.chat = kWithAda, .key_id = "B", .text = "kept"}};
  Convert();

  EXPECT_THAT(Messages("ZTEXT"), ElementsAre("kept"));
  EXPECT_EQ(run_.json.size(), 1) << "the container alone";
}

TEST_F(IosWriter, AProfilePictureIsListedUnderThePathOfItsRow) {
  const std::string avatar = in_ + "/apps/com.whatsapp/f/Avatars/10@g.us.j";
  PutFile(avatar, "picture");
  Convert();

  const Json::Value& file = run_.json[run_.json.size() - 1];
  EXPECT_EQ(file["local_path"], avatar);
  EXPECT_THAT(Select(chat_db(), R"(SELECT ZJID, ZPATH, ZPATH = 'Media/Profile/10-' || ZPICTUREID ||
                                   '.jpg' FROM ZWAPROFILEPICTUREITEM)"),
              ElementsAre("10@g.us|" + file["ios_device_path"].asString() + "|1",
                          "11@g.us|NULL|NULL", "1@s.whatsapp.net|NULL|NULL"));
}

TEST_F(IosWriter, TheStoreMetadataHasAHashForEveryEntity) {
  history_.messages = {{.key_id = "A", .kind = Kind::kCall}};
  Convert();

  for (const std::string& store : {chat_db(), Output(kWhatsApp.call_history_db)}) {
    SQLite3Wrapper db;
    ASSERT_EQ(db.OpenSource(store), kOk);
    PlistDictionary metadata;
    const auto read = [&](const ResultRow& row) {
      const std::string_view plist = row.at(0).content();
      Plist::readPlist(plist.data(), std::ssize(plist), metadata);
    };
    ASSERT_EQ(db.FirstRow("SELECT Z_PLIST FROM Z_METADATA", {}, read), kOk);

    Lines entities;
    for (const auto& [entity, hash] :
         boost::any_cast<PlistDictionary>(metadata["NSStoreModelVersionHashes"])) {
      entities.push_back(entity);
      EXPECT_EQ(boost::any_cast<PlistData>(hash).size(), 32);
    }
    EXPECT_EQ(entities, Select(store, "SELECT Z_NAME FROM Z_PRIMARYKEY ORDER BY 1"));
  }
}

TEST_F(IosWriter, MembershipChangesAndChatKeysAreThereForThoseWhoAsk) {
  WhatsappDataManager model(in_, out_, /*is_business=*/false);
  ASSERT_EQ(CreateStore(model.dst_db_, chat_db(), ChatStoreSchema()), kOk);
  model.ios_primary_keys_ = InitialPrimaryKeys(kChatStoreEntities);
  model.InsertChatList({.chat_id = 7, .jid = "10@g.us"});
  model.InsertGroupList({.jid = "10@g.us",
                         .member_infos = {{.member_jids = {kAda, kBo}, .change_date = 978'307'209},
                                          {.change_type = 1}}});
  WhatsappIosConvertAlgorithm writer(model);
  ASSERT_EQ(writer.ConvertChat(), kOk);
  ASSERT_EQ(writer.ConvertGroupHistoryMember(), kOk);

  int64_t key = 0;
  EXPECT_EQ(writer.SearchChatID("10@g.us", key), kOk);
  EXPECT_EQ(writer.SearchChatID("' OR ''='", key), kOk);
  EXPECT_EQ(key, 7);
  EXPECT_EQ(WhatsappIosConvertAlgorithm::_GetContactName(kAda), "1");
  EXPECT_EQ(WhatsappIosConvertAlgorithm::_GetContactName("10"), "");
  Bytes bytes = {3};
  WhatsappIosConvertAlgorithm::_CombineFrontByte(Bytes{1, 2}, bytes);
  EXPECT_EQ(bytes, (Bytes{1, 2, 3}));
  model.dst_db_.CloseDB();
  EXPECT_THAT(Select(chat_db(), R"(SELECT ZCHANGETYPE, ZCHANGEDATE, ZGROUPJID, ZMEMBERJIDS
                                   FROM ZWAGROUPMEMBERSCHANGE)"),
              ElementsAre("4|9|10@g.us|1@s.whatsapp.net"));
}

}  // namespace
}  // namespace quendal::test
