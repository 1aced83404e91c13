#include <gtest/gtest.h>

#include "common/BytePacking.h"
#include "common/Bytes.h"
#include "common/FileUtil.h"
#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "interface/lib_quendal.h"
#include "plist/Plist.h"
#include "samples/IosBackup.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/HostProcess.h"

namespace quendal::test {
namespace {

using samples::IosBackup;

constexpr char kNumber[] = "15550100";
constexpr char kJid[] = "15550100@s.whatsapp.net";

std::string Xml(std::string_view jid) {
  return Concat("<plist><dict><key>LastOwnJabberID</key><string>", jid, "</string></dict></plist>");
}

std::string Binary(const PlistValue& jid) {
  Bytes bytes;
  Plist::writePlistBinary(bytes, PlistDictionary{{"LastOwnJabberID", jid}});
  return std::string(AsChars(bytes));
}

// The preferences as a writer may lay them out by hand: `jid` in the one-byte form, its count in
// eight bytes.
std::string Handmade(std::string_view jid, uint64_t count) {
  constexpr std::string_view kKey = "LastOwnJabberID";
  Bytes list = ToBytes("bplist00");
  Bytes offsets;
  const auto add = [&](const std::string& object) {
    AppendBigEndian(list.size(), 1, offsets);
    CombineByte(AsBytes(object), list);
  };
  add("\xD1\x01\x02");
  add(Concat("\x5F\x10", std::string(1, static_cast<char>(kKey.size())), kKey));
  Bytes jid_object = ToBytes("\x5F\x13");
  AppendBigEndian(count, sizeof(uint64_t), jid_object);
  add(Concat(AsChars(jid_object), jid));
  const size_t table_start = list.size();
  CombineByte(offsets, list);
  // Unused bytes, the widths of an offset and a reference, the objects, the top one, the table.
  AppendBigEndian(0x0101, sizeof(uint64_t), list);
  for (const uint64_t field : {uint64_t{3}, uint64_t{0}, uint64_t{table_start}}) {
    AppendBigEndian(field, sizeof(uint64_t), list);
  }
  return std::string(AsChars(list));
}

class AccountTest : public testing::Test {
 protected:
  std::string Store(std::string_view content, const char* group = kWhatsAppGroup,
                    IosBackup::Layout layout = IosBackup::kTwoLevel) {
    return IosBackup(backup_, layout)
        .AddFile("AppDomainGroup", Concat("Library/Preferences/", group, ".plist"), content);
  }

  int Match(const char* account, decltype(&MatchAccount) function = MatchAccount) const {
    QnRestoreParams params{.backup_folder = backup_.c_str()};
    return function(&params, account);
  }

  TempFolder folder_;
  const std::string backup_ = folder_ / "backup";
  const std::string manifest_ = backup_ + "/Manifest.db";
};

TEST_F(AccountTest, ComparesTheUserPartWithTheAndroidAccount) {
  struct Case {
    std::string preferences;
    const char* account;
    int code;
  };
  const Case cases[] = {
      {Xml(kJid), kNumber, QN_OK},
      {Binary(std::string(kJid)), kNumber, QN_OK},
      {Xml(kNumber), kNumber, QN_OK},
      {"<plist><dict><key>LastOwn<!-- id -->JabberID</key>"
       "<string>1555<![CDATA[0100]]>@s.whatsapp.net</string></dict></plist>",
       kNumber, QN_OK},
      {Xml("15550100@a@b"), kNumber, QN_OK},
      {Xml(kJid), "1555010", QN_ERROR_ACCOUNT},
      {Xml(kJid), kJid, QN_ERROR_ACCOUNT},
      {Xml(kJid), "", QN_ERROR_ARGUMENT},
      {Xml("@s.whatsapp.net"), "", QN_ERROR_ARGUMENT},
      {Binary(int64_t{15550100}), kNumber, QN_ERROR_ACCOUNT},
      // A UTF-16 text that ends in half a pair, or holds one: that unit reads as U+FFFD.
      {Binary(std::u16string(u"15550100@s.whatsapp.net") + char16_t{0xD83D}), kNumber, QN_OK},
      {Binary(u"1555" + std::u16string(1, 0xDC00) + u"0100@s.whatsapp.net"), "1555\uFFFD0100",
       QN_OK},
      {Binary(u"1555" + std::u16string(1, 0xDC00) + u"0100@s.whatsapp.net"), kNumber,
       QN_ERROR_ACCOUNT},
      // A stray byte of a one-byte text reads as U+FFFD too, and a count too wide for the file
      // is no count that its low bits give.
      {Handmade(kJid, 23), kNumber, QN_OK},
      {Handmade("1555\xE9"
                "100@s.whatsapp.net",
                23),
       "1555\uFFFD100", QN_OK},
      {Handmade(kJid, (uint64_t{1} << 32) + 23), kNumber, QN_ERROR_ACCOUNT},
      {"<plist><array/></plist>", kNumber, QN_ERROR_ACCOUNT},
      {"<plist><dict/></plist>", "", QN_ERROR_ARGUMENT},
  };
  const std::string path = Store("");
  for (const Case& c : cases) {
    PutFile(path, c.preferences);
    EXPECT_EQ(Match(c.account), c.code) << "case " << &c - cases;
  }
}

TEST_F(AccountTest, SurvivesPreferencesThatAreCutShortOrDamaged) {
  const std::string path = Store("");
  for (const std::string& whole : {Xml(kJid), Binary(std::string(kJid))}) {
    for (size_t size = 0; size < whole.size(); ++size) {
      PutFile(path, whole.substr(0, size));
      EXPECT_EQ(Match("15550199"), QN_ERROR_ACCOUNT) << size;
      // Sizes, counts and offsets that point anywhere.
      for (const char damage : {'\x00', '\x7F', '\xFF'}) {
        std::string damaged = whole;
        damaged[size] = damage;
        PutFile(path, damaged);
        EXPECT_EQ(Match("15550199"), QN_ERROR_ACCOUNT) << size;
      }
    }
  }
}

TEST_F(AccountTest, EachEditionHasItsOwnAccount) {
  Store(Xml(kJid));
  EXPECT_EQ(Match(kNumber, MatchBusinessAccount), QN_ERROR_ACCOUNT);
  Store(Xml("15550199@s.whatsapp.net"), kWhatsAppBusinessGroup);
  const auto before = Snapshot(backup_);
  EXPECT_EQ(Match("15550199", MatchBusinessAccount), QN_OK);
  EXPECT_EQ(Match("15550199"), QN_ERROR_ACCOUNT);
  const HostRun run = RunHost({"match-account", "--backup", backup_, "--account", kNumber});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(Snapshot(backup_), before);
}

TEST_F(AccountTest, NeedsAManifestAndTheTwoLevelLayout) {
  EXPECT_EQ(Match(kNumber), QN_ERROR_NOT_FOUND);
  Store(Xml(kJid), kWhatsAppGroup, IosBackup::kFlat);
  EXPECT_EQ(Match(kNumber), QN_ERROR_ACCOUNT);

  PutFile(folder_ / "..outside", Xml(kJid));
  RunSql(manifest_, "UPDATE Files SET fileID = '..outside'");
  EXPECT_EQ(Match(kNumber), QN_ERROR_ACCOUNT);

  RunSql(manifest_, "DROP TABLE Files");
  EXPECT_EQ(Match(kNumber), kErrorPrepare);
}

}  // namespace
}  // namespace quendal::test
