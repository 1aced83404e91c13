#include <gtest/gtest.h>

#include "common/StringUtil.h"
#include "common/Unicode.h"

namespace quendal {
namespace {

using Texts = std::vector<std::string>;

TEST(StringUtil, TheTwoSplitsDifferOnlyInAnEmptyLastPiece) {
  const struct {
    std::string text, separator;
    Texts split, split_string;
  } cases[] = {
      {"", ";", {""}, {}},
      {"a;b;", ";", {"a", "b", ""}, {"a", "b"}},
      {";a;;b", ";", {"", "a", "", "b"}, {"", "a", "", "b"}},
      {"a:b::::", "::", {"a:b", "", ""}, {"a:b", ""}},
      {"ab", "", {"ab"}, {"ab"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StrUtil::Split(c.text, c.separator), c.split) << c.text;
    EXPECT_EQ(SplitString(c.text, c.separator), c.split_string) << c.text;
    EXPECT_EQ(StrUtil::Join(c.split, c.separator), c.text);
  }
}

TEST(StringUtil, ReplaceNeverSearchesWhatItPutIn) {
  EXPECT_EQ(StrUtil::Replace("aaa", "a", "aa"), "aaaaaa");
  EXPECT_EQ(StrUtil::Replace("aaa", "a", "aa", 2), "aaaa");
  EXPECT_EQ(StrUtil::Replace("aaa", "a", "aa", 5), "aaa");
  EXPECT_EQ(StrUtil::Replace("a///b", "//", "/"), "a//b");
  EXPECT_EQ(StrUtil::Replace("aaa", "", "b"), "aaa");
}

TEST(StringUtil, FormatsAnyLengthUpToANul) {
  const std::string long_text(100'000, 'x');
  EXPECT_EQ(_StringPrint("%s%02d", long_text.c_str(), 7), long_text + "07");
  EXPECT_EQ(StrUtil::String_strcat("a%cb", 0), "a");
}

TEST(StringUtil, ParsesOnlyWholeNumbersInRange) {
  EXPECT_EQ(ParseInteger("-9007199254740993"), -9007199254740993);
  for (const char* text : {"", "12a", " 1", "2147483648"}) {
    EXPECT_EQ(ParseInteger<int32_t>(text), std::nullopt) << text;
  }
}

TEST(StringUtil, ChangesTheCaseOfAsciiLettersOnly) {
  EXPECT_EQ(ToLowerAscii("@AZ[É"), "@az[É");
  EXPECT_EQ(ToUpperAscii("`az{é"), "`AZ{é");
}

TEST(StringUtil, FindOfKeepsToItsRange) {
  EXPECT_EQ(FindOf("a,b,c", 2, 5, 1, ','), 3u);
  EXPECT_EQ(FindOf("a,b,c", 0, 3, 1, 'c'), 3u);
  EXPECT_EQ(FindOf("a,b,c", 2, 5, 0, ','), 2u);
}

TEST(Unicode, SkipsInvalidSequencesAndStopsAtANul) {
  EXPECT_EQ(Utf8ToUtf16("é\xFF😀"), u"é😀");
  EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), u"a");
  EXPECT_EQ(Utf16ToUtf8(to_u16string(Utf8ToUtf16Wide("é😀"))), "é😀");
}

}  // namespace
}  // namespace quendal
