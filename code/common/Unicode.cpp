#include "common/Unicode.h"

#include <boost/locale/encoding_utf.hpp>

namespace quendal {
namespace {

template <class To, class From>
std::basic_string<To> Convert(std::basic_string_view<From> text) {
  text = text.substr(0, text.find(From{}));
  return boost::locale::conv::utf_to_utf<To>(text.data(), text.data() + text.size());
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) { return Convert<char16_t>(text); }
std::string Utf16ToUtf8(std::u16string_view text) { return Convert<char>(text); }

std::wstring Utf8ToUtf16Wide(std::string_view text) { return Convert<wchar_t>(text); }
std::string Utf16ToUtf8(std::wstring_view text) { return Convert<char>(text); }
std::u16string to_u16string(std::wstring_view text) { return Convert<char16_t>(text); }

}  // namespace quendal
