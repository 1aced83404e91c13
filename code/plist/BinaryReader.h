#pragma once

#include "common/Bytes.h"
#include "plist/PlistValue.h"

namespace quendal::Plist {

// Decodes a list that starts with "bplist00". Nothing in it is trusted: whatever the bytes, stack,
// memory and time stay bounded, and the outcome is a value or Plist::Error.
PlistValue DecodeBinary(ByteView input);

}  // namespace quendal::Plist
