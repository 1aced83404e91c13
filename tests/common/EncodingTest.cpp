#include <gmock/gmock.h>

#include "common/BytePacking.h"
#include "common/GuidUtil.h"
#include "common/JavaStream.h"
#include "common/Protobuf.h"
#include "common/base64.h"
#include "common/sha1.h"

namespace quendal {
namespace {

TEST(Sha1, MeetsTheStandardVectors) {
  EXPECT_EQ(GetSHA1String(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(GetSHA1String("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(GetSHA1String("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(GetSHA1String(std::string(1'000'000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

TEST(Base64, RoundTripsAndStopsAtTheFirstForeignCharacter) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foobar", "Zm9vYmFy"}, {"\xFB\xFF\xFE", "+//+"}};
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(base64_encode(AsBytes(bytes).data(), bytes.size()), text);
    EXPECT_EQ(base64_decode(text), bytes);
  }
  for (const char* text : {"Zm9v\nYmFy", "Zm9vY", "Zm9v\xC3YmFy"}) {
    EXPECT_EQ(base64_decode(text), "foo") << text;
  }
}

TEST(BytePacking, PacksTheLowBytesInEitherOrder) {
  EXPECT_EQ(Blob2HexStr(PackToBinary(0x123456AB, 4, false)), "ab563412");
  EXPECT_EQ(Blob2HexStr(PackToBinary(0x123456AB, 2, true)), "56ab");
  EXPECT_EQ(Blob2HexStr(PackToBinary(1, -1, true)), "");
  EXPECT_EQ(Blob2HexStr(PackInt64ToBinary(1, 8, true)), "0000000000000001");
}

TEST(BytePacking, VarintsRoundTrip) {
  const std::pair<uint64_t, std::string> cases[] = {
      {0, "00"}, {127, "7f"}, {128, "8001"}, {300, "ac02"}, {UINT64_MAX, "ffffffffffffffffff01"}};
  for (const auto& [value, hex] : cases) {
    Bytes bytes;
    AppendVarint(value, bytes);
    EXPECT_EQ(Blob2HexStr(bytes), hex);
    EXPECT_EQ(ByteReader(bytes).ReadVarint(), value);
    bytes.pop_back();
    EXPECT_EQ(ByteReader(bytes).ReadVarint(), std::nullopt);
  }
}

TEST(Protobuf, ReadsWhatItWrites) {
  const std::string text(200, 'x');
  const Bytes fixed = {0x0D, 1, 2, 0, 0};
  const Bytes message =
      protobuf::Writer().AddEncoded(fixed).AddText(5, text).AddVarint(21, 300).Take();
  EXPECT_THAT(Blob2HexStr(message), testing::MatchesRegex("0d010200002ac801(78)+a801ac02"));
  EXPECT_EQ(protobuf::Reader(message).Next().value().integer, 0x0201u);
  EXPECT_EQ(ToBytes(protobuf::Reader(message).Next().value().encoded), fixed);
  EXPECT_EQ(AsChars(protobuf::FindBytes(message, 5).value()), text);
  EXPECT_EQ(protobuf::FindVarint(message, 21), 300u);
  EXPECT_EQ(protobuf::FindVarint(message, 5), std::nullopt);
}

TEST(Protobuf, StopsBeforeAMalformedField) {
  const Bytes cases[] = {{0x2A}, {0x2A, 2, 'a'}, {0x08, 0x80}, {0x09, 1}, {0x0B, 0}, {0, 0}};
  for (const Bytes& malformed : cases) {
    const Bytes message = protobuf::Writer().AddVarint(1, 1).AddEncoded(malformed).Take();
    protobuf::Reader fields(message);
    EXPECT_TRUE(fields.Next());
    EXPECT_FALSE(fields.Next());
    EXPECT_EQ(ToBytes(fields.rest()), malformed);
  }
}

TEST(JavaStream, DecodesAWholeStringOnly) {
  Bytes blob = {0xAC, 0xED, 0, 5, 't', 0, 2, 'h', 'i'};
  EXPECT_EQ(Decode_Java_Stream_String(blob), "hi");
  while (!blob.empty()) {
    blob.pop_back();
    EXPECT_EQ(Decode_Java_Stream_String(blob), "");
  }
}

TEST(JavaStream, DecodesAListUpToItsFirstBadElement) {
  const std::pair<Bytes, std::string> cases[] = {
      {{0, 0, 0, 2, 't', 0, 1, 'A', '|', 0, 0, 0, 0, 0, 0, 0, 1, 'B'}, "A;B"},
      {{0, 0, 0, 2, 't', 0, 1, 'A', 'q', 0, 0x7E, 0, 2}, "A;"},
      {{0x7F, 0, 0, 0, 't', 0, 1, 'A', 't', 0, 2, 'B'}, "A;"},
      {{0xFF, 0, 0, 0, 't', 0, 1, 'A'}, ""},
      {{0, 0, 1}, ""},
  };
  for (const auto& [count_and_elements, text] : cases) {
    Bytes blob(53);
    CombineByte(count_and_elements, blob);
    EXPECT_EQ(Decode_Java_ArrayList_String(blob), text);
  }
}

TEST(Guid, IsFreshLowercaseText) {
  EXPECT_THAT(NewGuid(), testing::MatchesRegex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}"));
  EXPECT_NE(NewGuid(), NewGuid());
}

}  // namespace
}  // namespace quendal
