#include "common/Unicode.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <utility>

namespace quendal {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

// The code point at the start of `text` and the units it takes. A unit that does not start a valid
// sequence stands for U+FFFD alone, so that the next one is read again.
std::pair<char32_t, size_t> Decode(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  size_t length = 0;
  char32_t smallest = 0;  // Below it the sequence is overlong.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, smallest = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (text.size() < length) return {kReplacement, 1};
  char32_t code_point = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {kReplacement, 1};
    code_point = code_point << 6 | (byte(i) & 0x3F);
  }
  if (code_point < smallest || code_point > kLastCodePoint || IsSurrogate(code_point)) {
    return {kReplacement, 1};
  }
  return {code_point, length};
}

// What may follow a lead byte in a well-formed sequence: its length (0 for no lead byte) and the
// range of the second byte, which rules out overlong forms, surrogates and what lies beyond
// U+10FFFF. The other bytes are continuation bytes.
struct WellFormed {
  uint8_t length;
  uint8_t second_low;
  uint8_t second_high;
};

constexpr std::array<WellFormed, 256> kWellFormed = [] {
  std::array<WellFormed, 256> forms{};
  for (int lead = 0xC2; lead <= 0xF4; ++lead) {
    forms[lead] = {.length = static_cast<uint8_t>(lead < 0xE0   ? 2
                                                  : lead < 0xF0 ? 3
                                                                : 4),
                   .second_low = 0x80,
                   .second_high = 0xBF};
  }
  forms[0xE0].second_low = 0xA0;
  forms[0xED].second_high = 0x9F;
  forms[0xF0].second_low = 0x90;
  forms[0xF4].second_high = 0x8F;
  return forms;
}();

template <class Unit>
requires(sizeof(Unit) == 2) std::pair<char32_t, size_t> Decode(std::basic_string_view<Unit> text) {
  const char32_t first = static_cast<uint16_t>(text[0]);
  if (!IsSurrogate(first)) return {first, 1};
  if (!IsHighSurrogate(first) || text.size() < 2) return {kReplacement, 1};
  const char32_t second = static_cast<uint16_t>(text[1]);
  if (!IsLowSurrogate(second)) return {kReplacement, 1};
  return {JoinSurrogates(first, second), 2};
}

template <class Unit>
requires(sizeof(Unit) == 4) std::pair<char32_t, size_t> Decode(std::basic_string_view<Unit> text) {
  const auto code_point = static_cast<char32_t>(text[0]);
  return {code_point > kLastCodePoint || IsSurrogate(code_point) ? kReplacement : code_point, 1};
}

void Encode(char32_t code_point, std::string& out) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
    return;
  }
  constexpr uint8_t kLeads[] = {0, 0xC0, 0xE0, 0xF0};  // By the number of bytes that follow.
  const int trailing = code_point < 0x800 ? 1 : code_point < 0x10000 ? 2 : 3;
  out += static_cast<char>(kLeads[trailing] | (code_point >> (6 * trailing)));
  for (int shift = 6 * (trailing - 1); shift >= 0; shift -= 6) {
    out += static_cast<char>(0x80 | ((code_point >> shift) & 0x3F));
  }
}

template <class Unit>
requires(sizeof(Unit) == 2) void Encode(char32_t code_point, std::basic_string<Unit>& out) {
  if (code_point < kFirstAstral) {
    out += static_cast<Unit>(code_point);
  } else {
    constexpr char32_t kLowBits = (char32_t{1} << kSurrogateBits) - 1;
    out += static_cast<Unit>(kFirstHighSurrogate + ((code_point - kFirstAstral) >> kSurrogateBits));
    out += static_cast<Unit>(kFirstLowSurrogate + ((code_point - kFirstAstral) & kLowBits));
  }
}

template <class Unit>
requires(sizeof(Unit) == 4) void Encode(char32_t code_point, std::basic_string<Unit>& out) {
  out += static_cast<Unit>(code_point);
}

template <class To, class From>
std::basic_string<To> Convert(std::basic_string_view<From> text) {
  std::basic_string<To> out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto [code_point, units] = Decode(text);
    Encode(code_point, out);
    text.remove_prefix(units);
  }
  return out;
}

template <class To, class From>
std::basic_string<To> ConvertToNul(std::basic_string_view<From> text) {
  return Convert<To>(text.substr(0, text.find(From{})));
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return ConvertToNul<char16_t>(text); }
std::string Utf16ToUtf8(std::u16string_view text) { return ConvertToNul<char>(text); }

std::wstring Utf8ToUtf16Wide(std::string_view text) { return ConvertToNul<wchar_t>(text); }
std::string Utf16ToUtf8(std::wstring_view text) { return ConvertToNul<char>(text); }
std::u16string to_u16string(std::wstring_view text) { return ConvertToNul<char16_t>(text); }

std::u16string WholeUtf8ToUtf16(std::string_view text) { return Convert<char16_t>(text); }
std::string WholeUtf16ToUtf8(std::u16string_view text) { return Convert<char>(text); }

void AppendUtf8(char32_t code_point, std::string& out) {
  Encode(code_point > kLastCodePoint || IsSurrogate(code_point) ? kReplacement : code_point, out);
}

std::string ValidUtf8(std::string_view text) {
  return IsValidUtf8(text) ? std::string(text) : Convert<char>(text);
}

bool IsValidUtf8(std::string_view text) {
  const auto* byte = reinterpret_cast<const uint8_t*>(text.data());
  const uint8_t* const end = byte + text.size();
  while (byte != end) {
    // Most texts are mostly ASCII: eight bytes at a time where none has its high bit set.
    constexpr uint64_t kHighBits = 0x8080808080808080;
    if (uint64_t word = 0;
        end - byte >= 8 && (std::memcpy(&word, byte, 8), word & kHighBits) == 0) {
      byte += 8;
      continue;
    }
    if (*byte < 0x80) {
      ++byte;
      continue;
    }
    const WellFormed& form = kWellFormed[*byte];
    if (form.length == 0 || end - byte < form.length) return false;
    if (byte[1] < form.second_low || byte[1] > form.second_high) return false;
    for (int i = 2; i < form.length; ++i) {
      if ((byte[i] & 0xC0) != 0x80) return false;
    }
    byte += form.length;
  }
  return true;
}

}  // namespace quendal
