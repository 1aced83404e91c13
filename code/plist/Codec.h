// What the binary and the XML codec have in common.

#pragma once

#include <string>

#include "plist/PlistValue.h"

namespace quendal::Plist {

inline constexpr int kRootDepth = 1;
inline constexpr int kMaxDepth = 512;

// The readers recurse, so a file must not decide how much stack they take.
inline void CheckDepth(int depth) {
  if (depth > kMaxDepth) throw Error("Plist: values are nested too deeply");
}

[[noreturn]] inline void RefuseToSerialize(const PlistValue& value) {
  throw Error(std::string("Plist Error: Can't serialize type ") + value.type().name());
}

}  // namespace quendal::Plist
