// The tests of the jobs are only as good as the samples they start from and the checks they end in.

#include <gmock/gmock.h>

#include <set>

#include "backup/BackupLayout.h"
#include "common/JavaStream.h"
#include "common/RestoreCommon.h"
#include "samples/whatsapp/AndroidAppData.h"
#include "samples/whatsapp/Generator.h"
#include "samples/whatsapp/IosAppBackup.h"
#include "tests/support/Files.h"
#include "tests/support/StoreChecks.h"
#include "tests/support/Transcript.h"

namespace quendal::test {
namespace {

using namespace samples::whatsapp;
using testing::HasSubstr;

TEST(WhatsappSamplesTest, TheDefaultHistoryHasEveryKindAndReplies) {
  const History history = Generate();
  std::set<Kind> kinds;
  int replies = 0;
  for (size_t i = 0; i < history.messages.size(); ++i) {
    const Message message = history.messages[i];
    kinds.insert(message.kind);
    if (!message.reply_to) continue;
    ++replies;
    EXPECT_EQ(history.messages[*message.reply_to].chat, message.chat);
  }
  EXPECT_EQ(kinds.size(), static_cast<size_t>(Kind::kGroupRenamed) + 1);
  EXPECT_GT(replies, 0);
}

TEST(WhatsappSamplesTest, HistoriesOverlapAsTheirShapesSay) {
  const Transcript first = TranscriptOf(Generate({.messages = 60}));
  EXPECT_TRUE(
      SameMessages(Merged(first, TranscriptOf(Generate({.messages = 60, .first_message = 40}))),
                   TranscriptOf(Generate({.messages = 100}))));
  EXPECT_EQ(Merged(first, TranscriptOf(Generate({.messages = 60, .seed = 1}))).size(), 120);
}

TEST(WhatsappSamplesTest, EveryFormReadsBackAsItsHistory) {
  const TempFolder folder;
  const History history = Generate({.is_business = true});
  const Transcript expected = TranscriptOf(history);

  const std::string current = WriteAndroidAppData(history, folder / "current");
  EXPECT_TRUE(SameMessages(ReadAndroidTranscript(current), expected));

  const std::string older = WriteAndroidAppData(history, folder / "older", AndroidLayout::kOlder);
  EXPECT_TRUE(SameMessages(ReadOlderAndroidTranscript(older), expected));
  SQLite3Wrapper db;
  ASSERT_EQ(db.OpenSource(older), kOk);
  std::string added;
  const auto decode = [&](const ResultRow& row) {
    added = Decode_Java_ArrayList_String(row.at(0).BlobView());
  };
  ASSERT_EQ(db.FirstRow("SELECT thumb_image FROM messages WHERE media_size = 12", {}, decode), kOk);
  EXPECT_THAT(history.chats[0].members, testing::Contains(added));

  const std::string ios = WriteIosBackup(history, folder / "ios");
  EXPECT_TRUE(SameMessages(ReadIosTranscript(ios), expected));
  EXPECT_TRUE(IsSoundChatStore(ios));
  EXPECT_EQ(GetBackupFilePath(folder / "ios", ios_whatsapp_business_filename), ios);
  EXPECT_NE(GetBackupFilePath(folder / "ios", ios_whatsAppSMB_shared_plist), "");
  EXPECT_TRUE(CountersCoverKeys(GetBackupFilePath(folder / "ios", ios_whatsapp_business_label_db)));
}

TEST(WhatsappSamplesTest, TheChecksNameEachDamage) {
  const struct {
    const char* sql;
    const char* finding;
  } kDamages[] = {
      {"DELETE FROM ZWAMESSAGE WHERE Z_PK = 1", "missing:"},
      {"UPDATE ZWAMESSAGE SET ZSTANZAID = 'other' WHERE Z_PK = 1", "unexpected:"},
      {"UPDATE ZWAMESSAGE SET ZTEXT = 'other' WHERE Z_PK = 1", "changed:"},
      {"UPDATE ZWAMESSAGE SET ZSORT = 99 WHERE Z_PK = 1", "out of order:"},
      {"UPDATE ZWAMESSAGE SET ZGROUPMEMBER = 1 WHERE Z_PK = 2", "ZWAMESSAGE.ZGROUPMEMBER"},
      {"DELETE FROM ZWAMEDIAITEM", "ZWAMESSAGE.ZMEDIAITEM"},
      {"UPDATE Z_PRIMARYKEY SET Z_MAX = 19 WHERE Z_NAME = 'WAMessage'", "above Z_MAX"},
      {"DELETE FROM Z_PRIMARYKEY WHERE Z_NAME = 'WAMessage'", "has no counter"},
  };
  const History history = Generate({.messages = 20});
  for (const auto& damage : kDamages) {
    const TempFolder folder;
    const std::string store = WriteIosBackup(history, folder.path());
    SQLite3Wrapper db;
    ASSERT_EQ(db.OpenTarget(store), kOk);
    ASSERT_EQ(db.Execute(damage.sql), kOk);
    db.CloseDB();

    std::string findings = SameMessages(ReadIosTranscript(store), TranscriptOf(history)).message();
    EXPECT_THAT(findings + IsSoundChatStore(store).message(), HasSubstr(damage.finding));
  }
}

}  // namespace
}  // namespace quendal::test
