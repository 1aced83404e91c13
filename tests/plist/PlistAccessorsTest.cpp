#include <clocale>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "common/StringUtil.h"
#include "plist/StringConverter.h"
#include "plist/plist_XOS.h"
#include "tests/plist/PlistTesting.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

using namespace std::string_literals;

// Sets the local time zone for the life of the object.
class LocalTimeZone {
 public:
  explicit LocalTimeZone(const char* zone) {
    if (const char* const current = std::getenv("TZ")) saved_ = current;
    setenv("TZ", zone, /*overwrite=*/1);
    tzset();
  }
  ~LocalTimeZone() {
    if (saved_) {
      setenv("TZ", saved_->c_str(), /*overwrite=*/1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  LocalTimeZone(const LocalTimeZone&) = delete;
  LocalTimeZone& operator=(const LocalTimeZone&) = delete;

 private:
  std::optional<std::string> saved_;
};

TEST(PlistAccessors, SaveAndLoadWhatNestedWrappersWrote) {
  const TempFolder folder;
  CPListDictionary written("");
  written.WriteInt32("calls", 1);
  written.WriteArray("calls")->WriteDictionary(0)->WriteString("name", "Zoë");
  written.WriteArray("calls")->WriteDatetime(1, "2024-07-09 17:05:00");
  written.WriteArray("calls")->WriteData(2, std::string("a\0b", 3));
  ASSERT_TRUE(written.Save((folder / "list").c_str()));

  const std::string path = StrUtil::Replace(folder / "list", '/', '\\');
  const auto calls = CPListDictionary(path.c_str()).ReadArray("calls");
  ASSERT_NE(calls, nullptr);
  ASSERT_EQ(calls->GetCount(), 3);
  std::string name, time, data;
  EXPECT_TRUE(calls->ReadDictionary(0)->ReadString("name", name));
  EXPECT_TRUE(calls->ReadDatetime(1, time));
  EXPECT_TRUE(calls->ReadData(2, data));
  EXPECT_EQ(name, "Zoë");
  EXPECT_EQ(time, "2024-07-09 17:05:00");
  EXPECT_EQ(data, std::string("a\0b", 3));
}

TEST(PlistAccessors, ConvertNumbersButNoOtherTypes) {
  PlistDictionary members = {{"real", 2.9}, {"integer", 3LL}, {"uid", PlistUid{4}}, {"flag", true}};
  const CPListDictionary list(&members, /*owns=*/false);
  int integer = 0;
  double real = 0;
  unsigned int uid = 0;
  bool flag = false;
  std::string text = "stale";
  EXPECT_TRUE(list.ReadInt32("real", integer));
  EXPECT_TRUE(list.ReadDouble("integer", real));
  EXPECT_TRUE(list.ReadKeyedArchiverUID("uid", uid));
  EXPECT_TRUE(list.ReadBool("flag", flag));
  EXPECT_FALSE(list.ReadInt32("uid", integer));
  EXPECT_FALSE(list.ReadKeyedArchiverUID("integer", uid));
  EXPECT_FALSE(list.ReadString("missing", text));
  EXPECT_EQ(list.ReadArray("flag"), nullptr);
  EXPECT_EQ(std::tie(integer, real, uid, flag, text), std::make_tuple(2, 3.0, 4U, true, ""));
}

TEST(PlistAccessors, ReadEveryFormOfANumberOrAText) {
  struct Case {
    PlistValue value;
    std::optional<int> integer;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {7, 7, {}},
      {short{-7}, -7, {}},
      {7L, 7, {}},
      {7LL, 7, {}},
      {-2.9, -2, {}},
      {2.9F, 2, {}},
      {true, {}, {}},
      {PlistUid{7}, {}, {}},
      {PlistData{'7'}, {}, {}},
      {"7", {}, "7"},
      {u"Zoë 日本😀"s, {}, "Zoë 日本😀"},
      {u"a\0b\0"s, {}, "a\0b"s},
      {"a\0b\0\0"s, {}, "a\0b"s},
  };
  for (const Case& expected : cases) {
    PlistArray elements = {expected.value};
    const CPListArray list(&elements, /*owns=*/false);
    int integer = 99;
    std::string text = "stale";
    EXPECT_EQ(list.ReadInt32(0, integer), expected.integer.has_value());
    EXPECT_EQ(list.ReadString(0, text), expected.text.has_value());
    EXPECT_EQ(integer, expected.integer.value_or(99));
    EXPECT_EQ(text, expected.text.value_or(""));
  }
}

TEST(PlistAccessors, ReadOnlyUidsOf32Bits) {
  PlistArray elements = {PlistUid{0xFFFF'FFFF}, PlistUid{0x1'0000'0000}};
  const CPListArray list(&elements, /*owns=*/false);
  unsigned int uid = 0;
  EXPECT_TRUE(list.ReadKeyedArchiverUID(0, uid));
  EXPECT_FALSE(list.ReadKeyedArchiverUID(1, uid));
  EXPECT_EQ(uid, 0xFFFF'FFFFU);
}

TEST(PlistAccessors, ShowDatesOnTheLocalClock) {
  const LocalTimeZone zone("XST-5:30");
  PlistDictionary members = {{"summer", UtcMidnight(2024, 7, 9)}, {"first", UtcMidnight(1, 1, 1)}};
  CPListDictionary list(&members, /*owns=*/false);
  std::string summer, first;
  EXPECT_TRUE(list.ReadDatetime("summer", summer));
  EXPECT_TRUE(list.ReadDatetime("first", first));
  EXPECT_EQ(summer, "2024-07-09 05:30:00");
  EXPECT_EQ(first, "0001-01-01 05:30:00");

  EXPECT_TRUE(list.WriteDatetime("written", "0001-01-01 05:30:00"));
  EXPECT_THAT(members.at("written"), IsPlistValue(UtcMidnight(1, 1, 1)));
  for (const char* refused : {"", "09.07.2024 05:30:00", "2024-07-09", "2024-07-09 05:30:00 +1"}) {
    EXPECT_FALSE(list.WriteDatetime("refused", refused)) << refused;
  }
  EXPECT_FALSE(list.IsExist("refused"));

  const Plist::Date now;
  ASSERT_TRUE(list.WriteCurrentTime("now"));
  const auto ahead = boost::any_cast<Plist::Date>(members.at("now")).secondsSinceDate(now);
  EXPECT_GE(ahead, 19800);
  EXPECT_LE(ahead, 19800 + 60);
}

TEST(PlistAccessors, WriteThroughWrappersOfWhatTheyRead) {
  PlistDictionary members = {{"calls", PlistArray{PlistDictionary(), 1LL}}};
  auto calls = CPListDictionary(&members, /*owns=*/false).ReadArray("calls");
  ASSERT_NE(calls, nullptr);
  const auto first = calls->ReadDictionary(0);
  calls->WriteDictionary(1)->WriteBool("video", true);
  calls->WriteArray(5)->WriteString(0, "");
  first->WriteInt32("missed", 1);  // After the array grew.
  calls.reset();
  EXPECT_THAT(members,
              IsPlistValue(PlistDictionary{{"calls", PlistArray{PlistDictionary{{"missed", 1LL}},
                                                                PlistDictionary{{"video", true}},
                                                                PlistArray{std::string()}}}}));
}

TEST(PlistAccessors, ReplaceInRangeAndAppendOtherwise) {
  PlistArray elements;
  CPListArray list(&elements, /*owns=*/false);
  list.WriteInt8(-1, 1);
  list.WriteInt16(1, 2);
  list.WriteString(9, "");
  list.WriteFloat(1, 1.5F);
  EXPECT_FALSE(list.WriteDatetime(0, "09.07.2024"));
  EXPECT_FALSE(list.Delete(3));
  EXPECT_THAT(elements, IsPlistValue(PlistArray{1LL, 1.5, std::string()}));
  EXPECT_TRUE(list.Delete(0));
  EXPECT_THAT(elements, IsPlistValue(PlistArray{1.5, std::string()}));

  EXPECT_FALSE(CPListDictionary("").WriteString("key", ""));
}

TEST(PlistAccessors, PassThroughMemoryInEitherForm) {
  PlistDictionary members = ListOfEveryForm();
  const CPListDictionary list(&members, /*owns=*/false);
  for (const auto encode : {&CPListDictionary::plist_to_bin, &CPListDictionary::plist_to_xml}) {
    char* buffer = nullptr;
    const int length = (list.*encode)(buffer);
    CPListDictionary copy(L"");
    copy.plist_from_bin(buffer, length);
    std::free(buffer);

    std::vector<std::string> keys;
    std::vector<const PlistValue*> values;
    ASSERT_EQ(copy.ReadKeyAndValue(keys, values), 5);
    EXPECT_THAT(*values.back(), IsPlistValue(members.at(keys.back())));
  }
}

TEST(PlistAccessors, AreInvalidWithoutAListOfTheirType) {
  const TempFolder folder;
  PutFile(folder / "malformed", "bplist00");
  PutFile(folder / "array", "<plist><array/></plist>");
  for (const char* name : {"missing", "malformed", "array"}) {
    CPListDictionary list((folder / name).c_str());
    EXPECT_FALSE(list.IsValid()) << name;
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.WriteBool("key", true));
    EXPECT_EQ(list.WriteArray("key"), nullptr);
  }
  EXPECT_TRUE(CPListArray((folder / "array").c_str()).IsValid());
}

TEST(StringConverter, TurnsWideTextIntoUtf8WhateverTheLocale) {
  const std::pair<std::wstring, std::string> cases[] = {
      {L"", ""},
      {L"Zoë 日本😀", "Zoë 日本😀"},
      {std::wstring(L"a\0b", 3), "a"},
      {std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}, "a\uFFFDb"},
  };
  const std::string locale = std::setlocale(LC_CTYPE, nullptr);
  for (const auto& [wide, utf8] : cases) EXPECT_EQ(CStringConverter::Unicode2Utf8(wide), utf8);
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), locale);
}

}  // namespace
}  // namespace quendal::test
