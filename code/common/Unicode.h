// Conversions between UTF-8, UTF-16 and wide text. Each reads up to the first NUL and skips invalid
// sequences.

#pragma once

#include <string>
#include <string_view>

namespace quendal {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

std::wstring Utf8ToUtf16Wide(std::string_view text);
std::string Utf16ToUtf8(std::wstring_view text);
std::u16string to_u16string(std::wstring_view text);

}  // namespace quendal
