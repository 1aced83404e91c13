#pragma once

#include <cstdint>
#include <optional>

#include "common/BytePacking.h"
#include "common/Bytes.h"

namespace quendal {

// The number that `bytes` hold, the most significant first. Of more than eight, the last eight
// count.
inline uint64_t BigEndianValue(ByteView bytes) {
  uint64_t value = 0;
  for (const unsigned char byte : bytes) value = value << 8 | byte;
  return value;
}

// Reads a blob from front to back and never past its end: a read that does not fit gives nothing
// and consumes nothing. The blob must outlive the reader and the views it hands out.
class ByteReader {
 public:
  explicit ByteReader(ByteView bytes) : rest_(bytes) {}

  ByteView rest() const { return rest_; }
  bool AtEnd() const { return rest_.empty(); }

  std::optional<ByteView> Read(uint64_t count) {
    if (count > rest_.size()) return std::nullopt;
    const ByteView bytes = rest_.first(count);
    rest_ = rest_.subspan(count);
    return bytes;
  }

  bool Skip(uint64_t count) { return Read(count).has_value(); }

  std::optional<unsigned char> ReadByte() {
    const std::optional<ByteView> bytes = Read(1);
    return bytes ? std::optional(bytes->front()) : std::nullopt;
  }

  std::optional<uint64_t> ReadBigEndian(size_t count) {
    const std::optional<ByteView> bytes = Read(count);
    return bytes ? std::optional(BigEndianValue(*bytes)) : std::nullopt;
  }

  // Gives nothing, too, for a varint longer than any 64-bit number needs.
  std::optional<uint64_t> ReadVarint() {
    uint64_t value = 0;
    for (size_t i = 0; i < rest_.size() && i < kLongestVarint; ++i) {
      value |= static_cast<uint64_t>(rest_[i] & ~kVarintMore) << (i * kVarintBits);
      if (rest_[i] < kVarintMore) {
        rest_ = rest_.subspan(i + 1);
        return value;
      }
    }
    return std::nullopt;
  }

 private:
  static constexpr size_t kLongestVarint = 10;

  ByteView rest_;
};

}  // namespace quendal
