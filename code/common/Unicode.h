// Conversions between UTF-8, UTF-16 and wide text. Each byte or unit that is not part of a valid
// sequence (a stray continuation byte, a cut or overlong sequence, a lone surrogate) becomes one
// U+FFFD, and nothing around it is lost. The first forms read up to the first NUL.

#pragma once

#include <string>
#include <string_view>

namespace quendal {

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
