// The serialised Java objects of the older Android layout's `thumb_image` and `raw_data`.

#include "fuzz/FuzzInput.h"
#include "whatsapp/android/JavaRecords.h"
#include "whatsapp/android/reader/MediaBlobs.h"

using namespace quendal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView bytes = fuzz::BytesOf(data, size);
  std::ignore = FindMediaFilePath(bytes);
  std::ignore = FindDirectPath(bytes);
  std::ignore = FindMediaKey(bytes);
  std::ignore = FindJpeg(bytes);
  size_t position = 0;
  uint64_t value = 0;
  while (DecodeVarIntLittleEnd(bytes, position, value)) {
  }
  return 0;
}
