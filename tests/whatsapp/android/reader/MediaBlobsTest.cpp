#include <gtest/gtest.h>

#include <string>

#include "common/BytePacking.h"
#include "whatsapp/android/reader/MediaBlobs.h"

namespace quendal {
namespace {

using namespace std::string_literals;

TEST(MediaBlobs, FindsValuesBetweenTheirLandmarks) {
  const std::string key(32, 'k');
  const std::string blob =
      "t\0\6/v/abctxxMedia/WhatsApp Images/a.jpg\x77\2\0..\0\x20"s + key + "pp";
  EXPECT_EQ(FindMediaFilePath(AsBytes(blob)), "Media/WhatsApp Images/a.jpg");
  EXPECT_EQ(FindDirectPath(AsBytes(blob)), "/v/abc");
  EXPECT_EQ(AsChars(FindMediaKey(AsBytes(blob))), key);

  // No cut makes a search leave the blob, or find half a path.
  for (size_t size = 0; size < blob.size(); ++size) {
    const Bytes cut = ToBytes(std::string_view(blob).substr(0, size));
    EXPECT_TRUE(FindMediaFilePath(cut).empty() || FindMediaFilePath(cut).ends_with(".jpg"));
    EXPECT_EQ(FindDirectPath(cut).value_or("/v/abc"), "/v/abc");
    EXPECT_TRUE((key + "p").starts_with(AsChars(FindMediaKey(cut))));
  }
  EXPECT_EQ(FindDirectPath(AsBytes("\1/v/abc")), std::nullopt);
  EXPECT_EQ(AsChars(FindMediaKey(AsBytes("pp\0\x20rest"s))), "rest");
}

TEST(MediaBlobs, WritesLengthsAsVarintsAndCutsAPreviewsTitle) {
  EXPECT_EQ(Blob2HexStr(DirectPathBlob("")), "22006800");
  EXPECT_TRUE(Blob2HexStr(DirectPathBlob(std::string(200, 'a'))).starts_with("22c80161"));
  EXPECT_EQ(Blob2HexStr(LinkPreviewBlob("a", "")), "0a01611a00");
  EXPECT_EQ(AsChars(LinkPreviewBlob("", std::string(300, 't'))),
            "\x0a\0\x1a\x83\1"s + std::string(131, 't'));
}

}  // namespace
}  // namespace quendal
