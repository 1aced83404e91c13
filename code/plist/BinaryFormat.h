// The layout of a binary property list. All numbers are big-endian.
//
//   header        "bplist00"
//   objects       each a marker byte and its content; containers hold object numbers
//   offset table  for each object number, where the object starts
//   trailer       32 bytes

#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/Bytes.h"

namespace quendal::Plist {

inline constexpr std::string_view kBinaryHeader = "bplist00";

// The high half of a marker. The comments tell what the low half, n, means.
enum class Kind : uint8_t {
  kSimple = 0x00,      // the value itself
  kInteger = 0x10,     // 2^n bytes
  kReal = 0x20,        // 2^n bytes
  kDate = 0x30,        // nothing: a double follows
  kData = 0x40,        // a count of bytes
  kAscii = 0x50,       // a count of bytes
  kUtf16 = 0x60,       // a count of code units
  kUid = 0x80,         // n + 1 bytes
  kArray = 0xA0,       // a count of references
  kSet = 0xC0,         // a count of references
  kDictionary = 0xD0,  // a count of key references, and as many value references
};

inline constexpr uint8_t kKindMask = 0xF0;
inline constexpr uint8_t kLowMask = 0x0F;
// In place of a count that does not fit the marker; the count follows as an integer.
inline constexpr uint8_t kLongCount = 0x0F;

inline constexpr uint8_t kNullMarker = 0x00;
inline constexpr uint8_t kFalseMarker = 0x08;
inline constexpr uint8_t kTrueMarker = 0x09;
inline constexpr uint8_t kFillMarker = 0x0F;

// Positions in the trailer. The widths take one byte and the other fields eight.
namespace trailer {
inline constexpr size_t kOffsetWidth = 6;
inline constexpr size_t kReferenceWidth = 7;
inline constexpr size_t kObjectCount = 8;
inline constexpr size_t kTopObject = 16;
inline constexpr size_t kOffsetTableStart = 24;
inline constexpr size_t kSize = 32;
}  // namespace trailer

// The shortest form of a little-endian number that has at least `minBytes` bytes.
inline Bytes regulateNullBytes(Bytes bytes, unsigned minBytes) {
  while (bytes.size() > minBytes && bytes.back() == 0) bytes.pop_back();
  if (bytes.size() < minBytes) bytes.resize(minBytes);
  return bytes;
}

}  // namespace quendal::Plist
