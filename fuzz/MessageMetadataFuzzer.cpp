// The metadata blobs of iOS messages: forwarding, mentions, replies, timers, calls and events.

#include "fuzz/FuzzInput.h"
#include "whatsapp/ios/reader/MetadataDecoders.h"

using namespace quendal;
using namespace quendal::ios_reader;

// Hands one input whole to each decoder in turn and drops the results; an empty blob goes through
// too, and an exception that escapes ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteView blob = fuzz::BytesOf(data, size);
  // The parity of the length picks the direction without using up a byte: 4 bytes give true, 5
  // give false.
  std::ignore = _CheckMessageForwarded(blob, /*from_me=*/size % 2 == 0);
  std::ignore = _GetMentionedJids(blob);
  std::ignore = _GetQuoteMessageKeyIDEx(blob);
  std::ignore = _GetSingleLimitMessageDuration(blob);
  std::ignore = DecodeCall(blob);
  std::ignore = DecodeEvent(blob);
  std::ignore = _GetMediaDataOffset(blob);
  std::ignore = DecodeQuoteReference(blob);
  WhatsappMsg message;
  _GetQuoteMessageKeyID(blob, message);
  return 0;
}
