#include <gmock/gmock.h>

#include "common/BytePacking.h"
#include "common/JavaStream.h"
#include "common/Protobuf.h"
#include "samples/Job.h"
#include "whatsapp/android/JavaRecords.h"
#include "whatsapp/android/ThumbTemplates.h"

namespace quendal {
namespace {

using testing::IsEmpty;
using testing::StartsWith;

Bytes Template(const char* key) { return LoadThumbTemplates(samples::ResourceFolder()).at(key); }

std::string HexAt(const Bytes& record, size_t offset, size_t size) {
  return Blob2HexStr(record).substr(2 * offset, 2 * size);
}

TEST(JavaRecords, ListsReadBackWhateverTheLengthOfTheirElements) {
  const std::vector<std::string> jids = {"1@lid", "15550100001@s.whatsapp.net"};
  const Bytes record = MakeJidsThumbImage(Template(kMultcardTemplate), jids);

  EXPECT_EQ(Decode_Java_ArrayList_String(record), "1@lid;15550100001@s.whatsapp.net");
  EXPECT_EQ(HexAt(record, 45, 15), "787000000002770400000002740005");
  EXPECT_EQ(record.back(), 0x78);
  EXPECT_EQ(MakeBroadcastThumbImage(Template(kBroadcastTemplate), jids), record);
  EXPECT_THAT(MakeBroadcastThumbImage(Template(kBroadcastTemplate), {}), IsEmpty());

  const char* const cards = "A\xF0\x9F\xF0\x9F\x8D\x91\x8D\x91_$!<VCard-Separator>!$_B";
  EXPECT_EQ(
      Decode_Java_ArrayList_String(MakeMultcardRawData(Template(kMultcardTemplate), cards, 2)),
      "A;B");
  EXPECT_EQ(Blob2HexStr(MakeChangeNumberThumbImage("abc")), "aced0005740003616263");
}

TEST(JavaRecords, AFileNotDownloadedCarriesItsKey) {
  const Bytes model = Template(kUndownloadTemplate);
  EXPECT_EQ(HexAt(MakeUnDownloadThumbImage(model, Bytes(35, 0xAA)), 876, 36),
            "0020" + std::string(64, 'a') + "7070");
  EXPECT_EQ(MakeUnDownloadThumbImage(model, Bytes(34, 0xAA)), model);
}

TEST(JavaRecords, ADownloadedFileCarriesItsSizesAndPaths) {
  const Bytes model = Template(kMediaNewTemplate);
  const Bytes metadata = protobuf::Writer().AddText(4, std::string(200, 'u')).Take();
  DownloadedMedia media = {kMediaImage, "", "Media/a", metadata, 0x1234, 0x5678, 480, 640.9};

  const Bytes picture = MakeNewMediaDataThumbImage(model, media);
  EXPECT_EQ(picture.size(), 801 + 200 + 7 + 36);
  EXPECT_EQ(HexAt(picture, 668, 8), "0000000000001234");
  EXPECT_EQ(HexAt(picture, 685, 12), "000002800000000000005678");
  EXPECT_EQ(HexAt(picture, 710, 5), "3faaaaab01");
  EXPECT_EQ(HexAt(picture, 733, 9), "000001e0007400c875");
  EXPECT_EQ(HexAt(picture, 783 + 200, 13), "740007" + Blob2HexStr(AsBytes("Media/a")) + "770200");
  EXPECT_NE(MakeNewMediaDataThumbImage(model, media), picture);

  media.type = kMediaAudio;
  media.mime_type = "audio/ogg; codecs=opus";
  media.metadata = {};
  const Bytes voice_note = MakeNewMediaDataThumbImage(model, media);
  EXPECT_EQ(HexAt(voice_note, 668, 8) + HexAt(voice_note, 710, 5), std::string(26, '0'));
  EXPECT_THAT(AsChars(voice_note).substr(899), StartsWith("Media/a"));
}

TEST(JavaRecords, WhatDoesNotFitGivesNoRecord) {
  EXPECT_THAT(LoadThumbTemplates("no such folder").at(kMultcardTemplate), IsEmpty());
  EXPECT_THAT(MakeJidsThumbImage({}, {"a"}), IsEmpty());
  EXPECT_THAT(MakeMultcardRawData(Bytes(48), "a", 1), IsEmpty());
  EXPECT_THAT(MakeBroadcastThumbImage(Bytes(48), {"a"}), IsEmpty());
  EXPECT_THAT(MakeUnDownloadThumbImage(Bytes(909), Bytes(35)), IsEmpty());
  EXPECT_THAT(MakeNewMediaDataThumbImage(Bytes(998), {}), IsEmpty());
  EXPECT_THAT(MakeChangeNumberThumbImage(std::string(65'536, 'a')), IsEmpty());
}

TEST(JavaRecords, AVarintIsReadWholeOrNotAtAll) {
  const Bytes data = {0xAC, 0x02, 0xAC};
  size_t position = 0;
  uint64_t value = 0;
  EXPECT_TRUE(DecodeVarIntLittleEnd(data, position, value));
  EXPECT_EQ(value, 300);
  EXPECT_EQ(position, 2);
  EXPECT_FALSE(DecodeVarIntLittleEnd(data, position, value));
}

}  // namespace
}  // namespace quendal
