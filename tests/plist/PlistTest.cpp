#include "tests/plist/PlistTesting.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

using Plist::Date;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(PlistFiles, AreReadInEitherForm) {
  const TempFolder folder;
  ASSERT_TRUE(Plist::writePlistBinary(folder / "binary", ListOfEveryForm()));
  ASSERT_TRUE(Plist::writePlistXML(folder / "xml", ListOfEveryForm()));
  for (const char* name : {"binary", "xml"}) {
    PlistDictionary list;
    Plist::readPlist(folder / name, list);
    EXPECT_THAT(list, IsPlistValue(ListOfEveryForm())) << name;
  }
}

TEST(PlistFiles, ReportFailuresAndLeaveTheResultAlone) {
  const TempFolder folder;
  PutFile(folder / "empty", "");
  ASSERT_TRUE(Plist::writePlistBinary(folder / "array", PlistArray()));
  EXPECT_FALSE(Plist::writePlistBinary(folder / "missing/list", true));

  PlistDictionary list = {{"kept", true}};
  EXPECT_THAT([&] { Plist::readPlist(folder / "missing", list); },
              ThrowsMessage<Plist::Error>(StrEq("Can't open file.")));
  EXPECT_THAT([&] { Plist::readPlist(folder / "empty", list); },
              ThrowsMessage<Plist::Error>(StrEq("Can't read zero length data")));
  EXPECT_THROW(Plist::readPlist(folder.path(), list), Plist::Error);
  EXPECT_THROW(Plist::readPlist(folder / "array", list), boost::bad_any_cast);
  EXPECT_TRUE(list.contains("kept"));
}

TEST(PlistDate, CoversTheYears0To9999) {
  const std::pair<std::string, int64_t> cases[] = {
      {"0000-01-01T00:00:00Z", -62167219200},
      {"1969-12-31T23:59:59Z", -1},
      {"2001-01-01T00:00:00Z", 978307200},
      {"9999-12-31T23:59:59Z", 253402300799},
  };
  for (const auto& [text, seconds] : cases) {
    Date date;
    date.setTimeFromXMLConvention(text);
    EXPECT_EQ(date.timeAsEpoch(), seconds);
    EXPECT_EQ(date.timeAsXMLConvention(), text);
  }
  EXPECT_THROW(UtcMidnight(10000, 1, 1), Plist::Error);
}

TEST(PlistDate, KeepsWholeSeconds) {
  const Date epoch = UtcMidnight(2001, 1, 1);
  Date date;
  date.setTimeFromAppleEpoch(-0.5);
  EXPECT_EQ(date.secondsSinceDate(epoch), -1);
  EXPECT_EQ(Date::compare(date, epoch), -1);
  date.setTimeFromAppleEpoch(0.9);
  EXPECT_EQ(Date::compare(date, epoch), 0);
  EXPECT_THROW(date.setTimeFromAppleEpoch(1e19), Plist::Error);
}

}  // namespace
}  // namespace quendal::test
