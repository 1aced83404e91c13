#include <gtest/gtest.h>

#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/ios/VCards.h"

namespace quendal {
namespace {

TEST(ColumnRules, OnlyTheNamelessServiceAccountIsCalledWhatsApp) {
  const struct {
    const char *jid, *name, *expected;
  } kCases[] = {
      {"0@s.whatsapp.net", "", "WhatsApp"},
      {"null@s.whatsapp.net", " \t\n", "WhatsApp"},
      {"NULL@s.whatsapp.net", "0", "WhatsApp"},
      {"0@s.whatsapp.net", "Support", "Support"},
      {"0@g.us", "", ""},
      {"10@s.whatsapp.net", "null", "null"},
      {"0", "", ""},
  };
  for (const auto& [jid, name, expected] : kCases)
    EXPECT_EQ(PartnerName(jid, name), expected) << jid;
}

TEST(VCards, OnlyWholeCardsAreTakenFromRawBytes) {
  const std::string ada = "BEGIN:VCARD\nFN:Ada\nFN:Countess\nEND:VCARD";
  const std::string bo = "BEGIN:VCARD\nN:x\nFN:Bo\nEND:VCARD";
  const std::string cards = ContactsRawDataToVCardString(
      AsBytes("\xAC\xED" + ada + "t\x01" + bo + "BEGIN:VCARD\nFN:Cut"));

  EXPECT_EQ(cards, ada + "_$!<VCard-Separator>!$_" + bo);
  EXPECT_EQ(GetContactsCount(cards), 2);
  EXPECT_EQ(VCardStringToVCardName(cards),
            "_$!<Name-Separator>!$_Ada_$!<Name-Separator>!$_Countess_$!<Name-Separator>!$_Bo");
  EXPECT_EQ(VCardStringToVCardName(ada), "Ada");
  EXPECT_EQ(VCardStringToVCardName("BEGIN:VCARD\nEND:VCARD"), "");
  EXPECT_EQ(ContactsRawDataToVCardString(AsBytes("no card")), "");
}

}  // namespace
}  // namespace quendal
