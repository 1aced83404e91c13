// Building binary records. ByteReader takes them apart.

#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace quendal {

// A varint holds a number seven bits a byte, the lowest first, with the high bit set while more
// bytes follow.
inline constexpr int kVarintBits = 7;
inline constexpr unsigned char kVarintMore = 0x80;

// Fills `field` with the low bytes of `value`, the most significant first.
inline void StoreBigEndian(uint64_t value, std::span<unsigned char> field) {
  for (auto byte = field.rbegin(); byte != field.rend(); ++byte, value >>= 8) {
    *byte = static_cast<unsigned char>(value);
  }
}

// Appends the `count` low bytes of `value`, the most significant first.
void AppendBigEndian(uint64_t value, size_t count, Bytes& destination);

void AppendVarint(uint64_t value, Bytes& destination);

// Appends `source`, which must not be a part of `destination`.
void CombineByte(ByteView source, Bytes& destination);

// The same, but puts it in front.
inline void CombineFrontByte(ByteView source, Bytes& destination) {
  destination.insert(destination.begin(), source.begin(), source.end());
}

// The `count` low bytes of `value`; none when `count` is not positive.
Bytes PackToBinary(uint32_t value, int count, bool big_endian);
Bytes PackInt64ToBinary(uint64_t value, int count, bool big_endian);

// Two lowercase hexadecimal digits a byte.
std::string Blob2HexStr(ByteView bytes);

// The reverse, for digits of either case. None for a text that is not pairs of such digits.
std::optional<Bytes> HexToBytes(std::string_view hex);

namespace StrUtil {

inline void ConvertLenUintToVec(uint32_t value, Bytes& destination) {
  AppendVarint(value, destination);
}

}  // namespace StrUtil
}  // namespace quendal
