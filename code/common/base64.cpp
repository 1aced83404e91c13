#include "common/base64.h"

#include <array>
#include <cstdint>

#include "common/Bytes.h"

namespace quendal {
namespace {

constexpr std::string_view base64_chars =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kByteBits = 8;
constexpr int kDigitBits = 6;
constexpr uint32_t kDigitMask = (1 << kDigitBits) - 1;
constexpr size_t kDigitsPerGroup = 4;

constexpr uint8_t kNoDigit = 0xFF;
constexpr auto kDigitValues = [] {
  std::array<uint8_t, 256> values;
  values.fill(kNoDigit);
  for (size_t value = 0; value < base64_chars.size(); ++value) {
    values[static_cast<unsigned char>(base64_chars[value])] = static_cast<uint8_t>(value);
  }
  return values;
}();

}  // namespace

std::string base64_encode(const unsigned char* bytes, size_t length) {
  std::string text;
  uint32_t bits = 0;
  int pending = 0;
  for (const unsigned char byte : ByteView(bytes, length)) {
    bits = bits << kByteBits | byte;
    for (pending += kByteBits; pending >= kDigitBits; pending -= kDigitBits) {
      text += base64_chars[bits >> (pending - kDigitBits) & kDigitMask];
    }
  }
  if (pending > 0) text += base64_chars[bits << (kDigitBits - pending) & kDigitMask];
  while (text.size() % kDigitsPerGroup != 0) text += '=';
  return text;
}

std::string base64_decode(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size() * kDigitBits / kByteBits);
  uint32_t bits = 0;
  int pending = 0;
  for (const unsigned char digit : text) {
    if (kDigitValues[digit] == kNoDigit) break;
    bits = bits << kDigitBits | kDigitValues[digit];
    pending += kDigitBits;
    if (pending >= kByteBits) {
      pending -= kByteBits;
      bytes += static_cast<char>(bits >> pending);
    }
  }
  return bytes;
}

}  // namespace quendal
