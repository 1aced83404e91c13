#include <boost/algorithm/hex.hpp>
#include <vector>

#include "common/BytePacking.h"
#include "tests/plist/PlistTesting.h"

namespace quendal::test {
namespace {

using ::testing::EndsWith;
using ::testing::StartsWith;
using ::testing::ThrowsMessage;

constexpr char kOutOfBounds[] = "Out of bounds getRange";
constexpr size_t kTrailerSize = 32;

// ListOfEveryForm() as Python's plistlib writes it, with one object for both "x".
constexpr char kFromPlistlib[] =
    "62706c6973743030d50102030405060d0e0e0f516154706173745473616d6553746f6f6100e9a60708090a0b0c09"
    "13ffffffffffffffff1200010000233ff80000000000004200ff3340f518000000000033c22d63c37f0000005178"
    "6465e5672cd83dde000813151a1f23262d2e373c4548515a5c000000000000010100000000000000100000000000"
    "0000000000000000000065";

// What we write of ListOfEveryForm(), which Python's plistlib reads as the same value.
constexpr char kForPlistlib[] =
    "62706c6973743030d50102030405060d0e0f10516154706173745473616d6553746f6f6100e9a60708090a0b0c09"
    "13ffffffffffffffff1200010000233ff80000000000004200ff3340f518000000000033c22d63c37f0000005178"
    "51786465e5672cd83dde000813151a1f23262d2e373c4548515a5c5e000000000000010100000000000000110000"
    "0000000000000000000000000067";

std::string Unhex(const std::string& hex) { return boost::algorithm::unhex(hex); }

struct Widths {
  size_t offset = 4;
  size_t reference = 1;
  uint64_t offset_beyond = 0;  // Added to each offset in the table.
};

// A list of these objects, given in hexadecimal, with references of `widths.reference` bytes.
std::string ListOf(const std::vector<std::string>& objects, size_t top_object = 0,
                   Widths widths = {}) {
  Bytes list = ToBytes("bplist00");
  Bytes offsets;
  for (const std::string& object : objects) {
    AppendBigEndian(list.size() + widths.offset_beyond, widths.offset, offsets);
    CombineByte(AsBytes(Unhex(object)), list);
  }
  const size_t table_start = list.size();
  CombineByte(offsets, list);
  for (const size_t field :
       {widths.offset << 8 | widths.reference, objects.size(), top_object, table_start}) {
    AppendBigEndian(field, 8, list);
  }
  return std::string(AsChars(list));
}

TEST(BinaryPlist, ReadsWhatAnotherWriterWrote) {
  EXPECT_THAT(ReadList(Unhex(kFromPlistlib)), IsPlistValue(ListOfEveryForm()));
}

TEST(BinaryPlist, WritesWhatAnotherReaderReads) {
  EXPECT_EQ(Blob2HexStr(BinaryList(ListOfEveryForm())), kForPlistlib);
}

TEST(BinaryPlist, LaysObjectsOutDepthFirstWithKeysBeforeValues) {
  EXPECT_EQ(Blob2HexStr(BinaryList(PlistDictionary{{"b", false}, {"a", PlistArray{7}}})),
            "62706c6973743030"
            "d201020305"    // 0: the dictionary
            "51615162"      // 1 and 2: its keys
            "a1041007"      // 3 and 4: the array and its element
            "08"            // 5: false
            "080d0f111315"  // the offsets
            "0000000000000101000000000000000600000000000000000000000000000016");
}

TEST(BinaryPlist, WritesEachFormInItsShortestBytes) {
  const std::pair<PlistValue, std::string> cases[] = {
      {true, "09"},
      {255, "10ff"},
      {short{256}, "110100"},
      {65536L, "1200010000"},
      {1LL << 32, "130000000100000000"},
      {-1, "13ffffffffffffffff"},
      {PlistUid{0}, "8000"},
      {PlistUid{65536}, "82010000"},
      {1.5F, "233ff8000000000000"},
      {0.0, "2200000000"},
      {-0.0, "238000000000000000"},
      {UtcMidnight(2001, 1, 1), "330000000000000000"},
      {PlistData{'a'}, "4161"},
      {"aaaaaaaaaaaaaaa", "5f100f616161616161616161616161616161"},
      {std::u16string(), "50"},
      {std::u16string(u"a"), "610061"},
      {"é", "6100e9"},
      {std::string("😀\0a", 6), "64d83dde0000000061"},
      {PlistArray(), "a0"},
      {PlistDictionary(), "d0"},
  };
  for (const auto& [value, hex] : cases) {
    const Bytes list = BinaryList(value);
    const ByteView object = ByteView(list).first(list.size() - kTrailerSize - 1).subspan(8);
    EXPECT_EQ(Blob2HexStr(object), hex);
  }
}

TEST(BinaryPlist, RoundTripsWithTheNarrowestOffsetsAndReferences) {
  const struct {
    PlistValue value;
    int offset_width, reference_width;
  } cases[] = {
      {ListOfEveryForm(), 1, 1},     {PlistData(300), 1, 1},          {PlistArray(255, true), 2, 1},
      {PlistArray(256, true), 2, 2}, {PlistArray(65536, true), 3, 3},
  };
  for (const auto& [value, offset_width, reference_width] : cases) {
    const Bytes list = BinaryList(value);
    EXPECT_EQ(ByteView(list).last(kTrailerSize)[6], offset_width);
    EXPECT_EQ(ByteView(list).last(kTrailerSize)[7], reference_width);
    EXPECT_THAT(ReadList(AsChars(list)), IsPlistValue(value));
  }
}

TEST(BinaryPlist, RefusesATypeWithoutAFormAndKeepsTheOutput) {
  const char* const no_text = nullptr;
  for (const PlistValue& value : PlistArray{5U, Bytes(), PlistValue(), no_text}) {
    Bytes out = {1};
    EXPECT_THAT(
        [&] {
          Plist::writePlistBinary(out, PlistDictionary{{"key", value}});
        },
        ThrowsMessage<Plist::Error>(StartsWith("Plist Error: Can't serialize type ")));
    EXPECT_EQ(out, Bytes{1});
  }
}

TEST(BinaryPlist, ReadsFormsThatItNeverWrites) {
  const std::pair<std::vector<std::string>, PlistValue> cases[] = {
      {{"11fffe"}, 65534LL},
      {{"14ffffffffffffffff0000000000000005"}, 5LL},
      {{"223f800000"}, 1.0},
      {{"333feccccccccccccd"}, UtcMidnight(2001, 1, 1)},  // 0.9 seconds later
      {{"810100"}, PlistUid{256}},
      {{"61d800"}, std::string("\uFFFD")},            // each unit that is not part of a pair
      {{"55636166e961"}, std::string("caf\uFFFDa")},  // each byte that is not UTF-8 too
      {{"64d83d0061dc00d83d"}, std::string("\uFFFDa\uFFFD\uFFFD")},
      {{"c3010201", "5161", "1007"}, PlistDictionary{{"a", 7LL}}},
      {{"d201010203", "5161", "08", "09"}, PlistDictionary{{"a", true}}},
  };
  for (const auto& [objects, value] : cases) {
    EXPECT_THAT(ReadList(ListOf(objects)), IsPlistValue(value)) << objects.front();
  }
}

TEST(BinaryPlist, StartsFromTheTopObjectThatTheTrailerNames) {
  EXPECT_THAT(ReadList(ListOf({"5161", "a100"}, /*top_object=*/1)),
              IsPlistValue(PlistArray{std::string("a")}));
  EXPECT_EQ(RefusalOf(ListOf({"5161", "a100"}, /*top_object=*/2)), kOutOfBounds);
}

TEST(BinaryPlist, WritesEachByteThatIsNotUtf8AsAReplacementCharacter) {
  const PlistDictionary written{{"k\xFF", std::string("caf\xE9XYZ")}};
  EXPECT_THAT(ReadList(AsChars(BinaryList(written))),
              IsPlistValue(PlistDictionary{{"k\uFFFD", std::string("caf\uFFFDXYZ")}}));
}

TEST(BinaryPlist, SaysWhatIsWrongWithAnObject) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"00"}, "Plist: null byte encountered, unsure how to parse"},
      {{"0f"}, "Plist: fill byte encountered, unsure how to parse"},
      {{"01"}, "Plist: unknown header \x01"},
      {{"70"}, "This type is not supported"},
      {{"d10101", "1007"}, "Error parsing dictionary.  Key can't be parsed as a string"},
      {{"337ff8000000000000"}, "Plist::Date::set() date invalid"},
      {{}, kOutOfBounds},
      {{"a101"}, kOutOfBounds},
      {{"4261"}, kOutOfBounds},
      {{"af127fffffff"}, kOutOfBounds},
      {{"6f12ffffffff"}, kOutOfBounds},
      {{"a100"}, "Plist: values are nested too deeply"},
  };
  for (const auto& [objects, message] : cases) EXPECT_EQ(RefusalOf(ListOf(objects)), message);
}

// Cut to their low 32 bits, these would name a count, an object or an offset that is there.
TEST(BinaryPlist, RefusesANumberBeyondWhatAFileHolds) {
  const std::string cases[] = {
      ListOf({"5f130000000100000003616263"}),
      ListOf({"5f1400000000000000010000000000000003616263"}),
      ListOf({"4f138000000000000003616263"}),
      ListOf({"a10000000100000001", "09"}, 0, {.reference = 8}),
      ListOf({"09"}, 0, {.offset = 8, .offset_beyond = uint64_t{1} << 32}),
  };
  for (const std::string& list : cases) {
    EXPECT_EQ(RefusalOf(list), kOutOfBounds) << Blob2HexStr(AsBytes(list));
  }
  EXPECT_THAT(ReadList(ListOf({"5f130000000000000003616263"})), IsPlistValue(std::string("abc")));
  EXPECT_THAT(ReadList(ListOf({"a10000000000000001", "09"}, 0, {.reference = 8})),
              IsPlistValue(PlistArray{true}));
}

TEST(BinaryPlist, RefusesATrailerThatDoesNotFit) {
  EXPECT_EQ(RefusalOf("bplist00"), kOutOfBounds);
  // An offset width of 0, one that does not divide the table, a table beyond the end, and a top
  // object beyond the table.
  for (const auto& [position, byte] :
       {std::pair(6, 0), {6, 3}, {24, 0x80}, {31, 14}, {23, 1}, {16, 0x80}}) {
    std::string list = ListOf({"09"});
    list[list.size() - kTrailerSize + position] = static_cast<char>(byte);
    EXPECT_EQ(RefusalOf(list), kOutOfBounds) << position;
  }
}

TEST(BinaryPlist, NestsUpTo512Deep) {
  PlistValue value = true;
  for (int depth = 1; depth < 512; ++depth) value = PlistArray(1, value);
  EXPECT_EQ(RefusalOf(AsChars(BinaryList(value))), "");
  EXPECT_THAT(RefusalOf(AsChars(BinaryList(PlistArray(1, value)))), EndsWith("too deeply"));
}

TEST(BinaryPlist, RefusesSharedObjectsThatExpandBeyondReason) {
  const auto doubling_down_to = [](unsigned char levels, const std::string& leaf) {
    std::vector<std::string> objects;
    for (unsigned char next = 1; next <= levels; ++next) {
      objects.push_back(Blob2HexStr(Bytes{0xA2, next, next}));
    }
    objects.push_back(leaf);
    return ListOf(objects);
  };
  const std::string large_data = "4f1200010000" + std::string(2 * 0x10000, '0');
  EXPECT_EQ(RefusalOf(doubling_down_to(9, large_data)), "");
  EXPECT_THAT(RefusalOf(doubling_down_to(11, large_data)), EndsWith("too large"));
  EXPECT_THAT(RefusalOf(doubling_down_to(60, "09")), EndsWith("too large"));
}

TEST(BinaryPlist, AnyDamageEndsInAValueOrAPlistError) {
  const std::string list = Unhex(kFromPlistlib);
  for (size_t position = 0; position < list.size(); ++position) {
    EXPECT_NO_THROW(RefusalOf(list.substr(0, position)));
    for (const char byte : Unhex("00011f4f6f7f8fafcfdfff")) {
      std::string damaged = list;
      damaged[position] = byte;
      EXPECT_NO_THROW(RefusalOf(damaged));
    }
  }
}

}  // namespace
}  // namespace quendal::test
