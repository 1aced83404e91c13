// The serialised Java objects of the older Android layout's `thumb_image` and `raw_data`: found in
// a blob, and built from a template and iOS's own blobs.

#include <fstream>
#include <iterator>

#include "fuzz/FuzzInput.h"
#include "whatsapp/android/JavaRecords.h"
#include "whatsapp/android/reader/MediaBlobs.h"

using namespace quendal;

namespace {

Bytes Template(const char* name) {
  std::ifstream file(std::string(QUENDAL_RESOURCES) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Bytes undownload = Template("undownload_info");
  static const Bytes media_new = Template("media_new_info");
  static const Bytes multcard = Template("multcard_info");

  const ByteView bytes = fuzz::BytesOf(data, size);
  std::ignore = FindMediaFilePath(bytes);
  std::ignore = FindDirectPath(bytes);
  std::ignore = FindMediaKey(bytes);
  std::ignore = FindJpeg(bytes);
  size_t position = 0;
  uint64_t value = 0;
  while (DecodeVarIntLittleEnd(bytes, position, value)) {
  }

  const std::string_view text = fuzz::TextOf(data, size);
  std::ignore = MakeUnDownloadThumbImage(undownload, bytes);
  std::ignore = MakeNewMediaDataThumbImage(
      media_new, {.type = kMediaImage, .mime_type = "image/jpeg", .metadata = bytes});
  std::ignore = MakeMultcardRawData(multcard, text, /*count=*/2);
  std::ignore = MakeChangeNumberThumbImage(text);
  return 0;
}
