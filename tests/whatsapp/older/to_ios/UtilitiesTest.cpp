#include <gmock/gmock.h>

#include "tests/support/Files.h"
#include "whatsapp/older/to_ios/AnSource.h"
#include "whatsapp/older/to_ios/IosEventFillers.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"
#include "whatsapp/older/to_ios/Utilities.h"

namespace quendal::test {
namespace {

class OlderToIosUtilities : public testing::Test {
 protected:
  OlderToIosUtilities() { ClearAllData(); }
  ~OlderToIosUtilities() override { ClearAllData(); }

  TempFolder folder_;
};

TEST_F(OlderToIosUtilities, ReadsTheOwnerFromThePreferences) {
  gWhatsAppData.android_folder = folder_.path();
  EXPECT_EQ(GetAnLogUser(), kErrorNotFound);

  PutFile(folder_ / "apps/com.whatsapp/sp/com.whatsapp_preferences.xml",
          R"(<map><string name="phone">0</string><string name="ph">555</string>
             <string name="cc">1</string></map>)");
  ASSERT_EQ(GetAnLogUser(), kOk);
  EXPECT_EQ(gWhatsAppData.own_contact.display_name, "");
  EXPECT_EQ(gWhatsAppData.contacts.at("1555@s.whatsapp.net").phone_number, "1555");
}

TEST_F(OlderToIosUtilities, DumpsTheModel) {
  MWhatsAppData& model = gWhatsAppData;
  model.groups["g@g.us"].members = {{"a", {.jid = "a"}}, {"b", {.jid = "b"}}};
  model.chats = {{.jid = "g@g.us", .messages = {{.sender = {.jid = "a"}, .data = "Hi"}}}};
  WriteAnMessagesToFile(folder_ / "dump");

  EXPECT_THAT(ReadFile(folder_ / "dump"),
              testing::MatchesRegex(R"(LogUser\(.*subject\(g\)members\[.*jid\(a\) \| .*jid\(b\)\].)"
                                    R"(    sender\(a\) receive_time\(.{19}\) text\(Hi\).*)"));
  EXPECT_EQ(JidToChatId("g@g.us"), 1);
  EXPECT_EQ(JidToChatId("other"), 2);
}

TEST_F(OlderToIosUtilities, AnEventFillerTakesOnlyItsOwnKind) {
  const MMessageInfo notice{.type = MMessageKind::kBusinessManagesChat};
  Row row;
  is_whatsapp_business = true;
  EXPECT_FALSE(UpdateIOSMsgChatWithBusinessManage(row, {}, notice));
  EXPECT_FALSE(row.Has("ZGROUPEVENTTYPE"));
  EXPECT_TRUE(UpdateIOSMsgBusinessManageChat(row, {}, notice));
  EXPECT_EQ(row["ZGROUPEVENTTYPE"].Int(), 2);
  EXPECT_FALSE(row.Has("ZFROMJID"));
  is_whatsapp_business = false;
  EXPECT_FALSE(UpdateIOSMsgBusinessManageChat(row, {}, notice));
}

TEST_F(OlderToIosUtilities, SetsOnlyValuesThatFitTheirColumn) {
  DbOneLineData row({DbDataInfo{.name = "DATE", .decl_type = SqliteValueType::kReal}});
  SetValue(row, "DATE", 5);
  SetValue(row, "DATE", "text");
  SetValue(row, "OTHER", 6);
  EXPECT_EQ(row["DATE"].value().Int(), 5);
}

TEST_F(OlderToIosUtilities, CutsTexts) {
  EXPECT_EQ(JidToWhatsAppID("1@a@b"), "1");
  EXPECT_EQ(JidToWhatsAppID("plain"), "plain");
  EXPECT_EQ(DeleteInvaildChar("a b\nc"), "a b");
  EXPECT_EQ(GuidFromConatcIdentifier("ID:ABPerson"), "ID");
}

}  // namespace
}  // namespace quendal::test
