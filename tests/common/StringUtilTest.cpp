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

TEST(Unicode, TurnsEachByteOfAnInvalidSequenceIntoAReplacementAndStopsAtANul) {
  struct Case {
    std::string_view utf8;
    std::u16string_view utf16;
  };
  for (const auto& [utf8, utf16] : {
           Case{"caf\xE9XYZ", u"caf\uFFFDXYZ"},    // a lead byte without its trail
           Case{"ab\xE2\x82", u"ab\uFFFD\uFFFD"},  // cut at the end
           Case{"\x80x\xBF", u"\uFFFDx\uFFFD"},    // lone continuation bytes
           Case{"\xC0\xAF\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},  // overlong
           Case{"\xED\xA0\x80!", u"\uFFFD\uFFFD\uFFFD!"},                    // a surrogate
           Case{"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},            // beyond U+10FFFF
           Case{"é\xFF😀", u"é\uFFFD😀"},
       }) {
    EXPECT_EQ(Utf8ToUtf16(utf8), utf16) << utf8;
  }
  EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), u"a");
  EXPECT_EQ(WholeUtf8ToUtf16(std::string_view("a\0\xE9", 3)), std::u16string_view(u"a\0\uFFFD", 3));
  EXPECT_EQ(Utf16ToUtf8(to_u16string(Utf8ToUtf16Wide("é😀"))), "é😀");
  EXPECT_EQ(Utf16ToUtf8(std::u16string{u'a', 0xD800, u'b', 0xDC00}), "a\uFFFDb\uFFFD");
  EXPECT_EQ(ValidUtf8("caf\xE9 é"), "caf\uFFFD é");
}

// The quick test must agree with the repair, also past the eight bytes read at a time.
TEST(Unicode, TellsValidTextWithoutRepairingIt) {
  for (const std::string_view text :
       {"", "plain ASCII, longer than a word", "é😀 \uFFFD", "12345678é", "Haha\xED\xA0\xBD",
        "12345678\xE9", "ab\xE2\x82", "\xF4\x90\x80\x80", "1234567\xC3", "\xF4\x8F\xBF\xBF",
        "\xE0\x80\xAF", "\xE0\xA0\x80", "\xF0\x8F\xBF\xBF", "\xF0\x90\x80\x80", "\xC1\xBF",
        "\xF5\x80\x80\x80", "\xED\x9F\xBF", "x\x80", "\xE2\x28\xA1"}) {
    EXPECT_EQ(IsValidUtf8(text), ValidUtf8(text) == text) << text;
  }
  EXPECT_TRUE(IsValidUtf8(std::string_view("a\0b", 3)));
}

}  // namespace
}  // namespace quendal
