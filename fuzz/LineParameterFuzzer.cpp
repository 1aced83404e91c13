// The keyed archive of a LINE message on iOS, read into the parameters that Android keeps. The
// first byte chooses the kind of message.

#include "fuzz/FuzzInput.h"
#include "line/ios/reader/MessageParameter.h"

using namespace quendal;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  LineData::Msg message;
  constexpr int kKinds = static_cast<int>(LineData::MsgType::Advertise) + 1;
  message.type = static_cast<LineData::MsgType>(data[0] % kKinds);
  std::ignore = line::ParseParameter(fuzz::BytesOf(data + 1, size - 1), message);
  return 0;
}
