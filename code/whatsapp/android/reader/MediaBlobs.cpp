#include "whatsapp/android/reader/MediaBlobs.h"

#include "common/ByteReader.h"
#include "common/Protobuf.h"

namespace quendal {
namespace {

using namespace std::string_view_literals;

constexpr size_t kNowhere = std::string_view::npos;

constexpr std::string_view kFilePathEnd = "\x77\x02\x00"sv;
constexpr std::string_view kDirectPathStart = "/v/";
constexpr size_t kJavaLengthSize = 2;
constexpr std::string_view kBeforeMediaKey = "\x00\x20"sv;
constexpr std::string_view kAfterMediaKey = "pp";
constexpr std::string_view kJpegStart = "\xFF\xD8\xFF\xE0";

constexpr size_t kMediaKeySize = 32;
constexpr size_t kLongestPreviewTitle = 131;

constexpr uint32_t kFieldMediaKey = 1;
constexpr uint32_t kFieldPreviewText = 1;
constexpr uint32_t kFieldPreviewTitle = 3;
constexpr uint32_t kFieldDirectPath = 4;
constexpr uint32_t kFieldAfterDirectPath = 13;

}  // namespace

std::string_view FindMediaFilePath(ByteView thumb_image, std::string_view path_start) {
  const std::string_view blob = AsChars(thumb_image);
  const size_t start = blob.find(path_start);
  const size_t end = blob.find(kFilePathEnd, start);
  return end == kNowhere ? std::string_view() : blob.substr(start, end - start);
}

std::optional<std::string_view> FindDirectPath(ByteView thumb_image) {
  const std::string_view blob = AsChars(thumb_image);
  const size_t start = blob.find(kDirectPathStart);
  if (start == kNowhere || start < kJavaLengthSize) return std::nullopt;
  const size_t size = BigEndianValue(thumb_image.subspan(start - kJavaLengthSize, kJavaLengthSize));
  if (start + size >= blob.size()) return std::nullopt;
  return blob.substr(start, size);
}

ByteView FindMediaKey(ByteView thumb_image) {
  const std::string_view blob = AsChars(thumb_image);
  const size_t before = blob.rfind(kBeforeMediaKey);
  const size_t end = blob.rfind(kAfterMediaKey);
  if (before == kNowhere || end == kNowhere) return {};
  const size_t start = before + kBeforeMediaKey.size();
  return end < start ? thumb_image.subspan(start) : thumb_image.subspan(start, end - start);
}

ByteView FindJpeg(ByteView blob) {
  const size_t start = AsChars(blob).find(kJpegStart);
  return start == kNowhere ? ByteView() : blob.subspan(start);
}

Bytes MediaKeyBlob(ByteView key) {
  if (key.size() != kMediaKeySize) return {};
  return protobuf::Writer().AddBytes(kFieldMediaKey, key).Take();
}

Bytes DirectPathBlob(std::string_view direct_path) {
  return protobuf::Writer()
      .AddText(kFieldDirectPath, direct_path)
      .AddVarint(kFieldAfterDirectPath, 0)
      .Take();
}

Bytes LinkPreviewBlob(std::string_view text, std::string_view title) {
  return protobuf::Writer()
      .AddText(kFieldPreviewText, text)
      .AddText(kFieldPreviewTitle, title.substr(0, kLongestPreviewTitle))
      .Take();
}

}  // namespace quendal
