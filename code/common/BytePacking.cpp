#include "common/BytePacking.h"

#include <algorithm>
#include <charconv>

namespace quendal {

void AppendBigEndian(uint64_t value, size_t count, Bytes& destination) {
  destination.resize(destination.size() + count);
  StoreBigEndian(value, std::span(destination).last(count));
}

void AppendVarint(uint64_t value, Bytes& destination) {
  for (; value >= kVarintMore; value >>= kVarintBits) {
    destination.push_back(static_cast<unsigned char>(value | kVarintMore));
  }
  destination.push_back(static_cast<unsigned char>(value));
}

void CombineByte(ByteView source, Bytes& destination) {
  destination.insert(destination.end(), source.begin(), source.end());
}

Bytes PackToBinary(uint32_t value, int count, bool big_endian) {
  return PackInt64ToBinary(value, count, big_endian);
}

Bytes PackInt64ToBinary(uint64_t value, int count, bool big_endian) {
  Bytes bytes(std::max(count, 0));
  StoreBigEndian(value, bytes);
  if (!big_endian) std::ranges::reverse(bytes);
  return bytes;
}

std::string Blob2HexStr(ByteView bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * bytes.size());
  for (const unsigned char byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

std::optional<Bytes> HexToBytes(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes bytes(hex.size() / 2);
  const char* pair = hex.data();
  for (unsigned char& byte : bytes) {
    if (std::from_chars(pair, pair + 2, byte, /*base=*/16).ptr != pair + 2) return std::nullopt;
    pair += 2;
  }
  return bytes;
}

}  // namespace quendal
