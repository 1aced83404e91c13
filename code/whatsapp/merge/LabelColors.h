// The colours of WhatsApp Business's labels, which both platforms number alike.

#pragma once

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

namespace quendal {

using ColorIds = std::unordered_set<int64_t>;

inline constexpr int kLabelColorCount = 20;
inline constexpr int kNoFreeColor = -1;

inline int findSmallestMissingColorId(const ColorIds& in_use) {
  for (int color = 0; color < kLabelColorCount; ++color) {
    if (!in_use.contains(color)) return color;
  }
  return kNoFreeColor;
}

inline int findAndroidSmallestMissingColorId(const ColorIds& in_use) {
  return findSmallestMissingColorId(in_use);
}

// For a label whose own colour is taken: the first free one, or any when none is free.
inline int ReplacementColorId(const ColorIds& in_use) {
  const int color = findSmallestMissingColorId(in_use);
  return color != kNoFreeColor ? color : std::rand() % kLabelColorCount;
}

}  // namespace quendal
