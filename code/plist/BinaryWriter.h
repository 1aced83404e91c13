#pragma once

#include "common/Bytes.h"
#include "plist/PlistValue.h"

namespace quendal::Plist {

// Encodes a tree as "bplist00". Objects are numbered and laid out depth-first, the keys of a
// dictionary before its values, and none is shared. Throws Plist::Error for a type without a form.
Bytes EncodeBinary(const PlistValue& root);

}  // namespace quendal::Plist
