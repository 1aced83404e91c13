// Conversions between UTF-8, UTF-16 and wide text. Each byte or unit that is not part of a valid
// sequence (a stray continuation byte, a cut or overlong sequence, a lone surrogate) becomes one
// U+FFFD, and nothing around it is lost. The first forms read up to the first NUL.

#pragma once

#include <string>
#include <string_view>

namespace quendal {

// UTF-16 writes a code point beyond U+FFFF as two units: a high surrogate, then a low one.
inline constexpr char32_t kFirstHighSurrogate = 0xD800;
inline constexpr char32_t kFirstLowSurrogate = 0xDC00;
inline constexpr char32_t kLastLowSurrogate = 0xDFFF;
inline constexpr char32_t kFirstAstral = 0x10000;  // The first code point beyond U+FFFF.
inline constexpr int kSurrogateBits = 10;          // What each half holds of the code point.

constexpr bool IsSurrogate(char32_t unit) {
  return unit >= kFirstHighSurrogate && unit <= kLastLowSurrogate;
}
constexpr bool IsHighSurrogate(char32_t unit) {
  return unit >= kFirstHighSurrogate && unit < kFirstLowSurrogate;
}
constexpr bool IsLowSurrogate(char32_t unit) {
  return unit >= kFirstLowSurrogate && unit <= kLastLowSurrogate;
}
// The code point that a high and a low surrogate write together.
constexpr char32_t JoinSurrogates(char32_t high, char32_t low) {
  return kFirstAstral + ((high - kFirstHighSurrogate) << kSurrogateBits) +
         (low - kFirstLowSurrogate);
}

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

std::wstring Utf8ToUtf16Wide(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);
std::u16string to_u16string(std::wstring_view text);

// The whole text, NULs too.
std::u16string WholeUtf8ToUtf16(std::string_view text);
std::string WholeUtf16ToUtf8(std::u16string_view text);

// The text itself where it is valid UTF-8.
std::string ValidUtf8(std::string_view text);

// Appends a code point in UTF-8: U+FFFD for a surrogate or a number beyond U+10FFFF.
void AppendUtf8(char32_t code_point, std::string& out);

// Whether ValidUtf8 would give the text back unchanged. Text without bytes above 0x7F costs one
// pass and no copy.
bool IsValidUtf8(std::string_view text);

}  // namespace quendal
