// Splitting, joining, replacing and formatting of UTF-8 texts.

#pragma once

#include <algorithm>
#include <charconv>
#include <concepts>
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quendal {
namespace StrUtil {

// The pieces between the separators, empty ones included: "a;b;" gives "a", "b" and "", and the
// empty text one empty piece. An empty separator is never found.
std::vector<std::string> Split(std::string_view text, std::string_view separator);

std::string Join(const std::vector<std::string>& pieces, std::string_view separator);

// Replaces each occurrence at or after `start`. What was put in is not searched again, and an empty
// `from` is never found.
std::string Replace(std::string_view text, std::string_view from, std::string_view to,
                    size_t start = 0);
std::string Replace(std::string_view text, char from, char to, size_t start = 0);

// The same as _StringPrint.
[[gnu::format(printf, 1, 2)]] std::string String_strcat(const char* format, ...);

}  // namespace StrUtil

// Like StrUtil::Split, but without an empty last piece: "a;b;" gives "a" and "b", and the empty
// text nothing.
std::vector<std::string> SplitString(std::string_view text, std::string_view separator);

// Like StrUtil::Split, but without any empty piece. An empty separator gives nothing.
std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view separator);
inline constexpr auto& StringSplit = SplitNonEmpty;

// What printf would print, of any length, up to its first NUL. Empty after an encoding error.
[[gnu::format(printf, 1, 2)]] std::string _StringPrint(const char* format, ...);
inline constexpr auto& StringPrintf = _StringPrint;

// The same, of arguments that the caller has started and ends.
[[gnu::format(printf, 1, 0)]] std::string StringPrintArguments(const char* format,
                                                               va_list arguments);

// The texts one after another, made with one allocation.
std::string Concat(const auto&... texts) {
  std::string result;
  result.reserve((std::string_view(texts).size() + ...));
  (result.append(texts), ...);
  return result;
}

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// A text that a job needs is missing when it is NULL or empty: "" names no folder, account or
// version, and as a path it would be the current folder.
constexpr bool IsMissing(const char* text) { return text == nullptr || *text == '\0'; }
constexpr bool AnyMissing(const auto... texts) { return (IsMissing(texts) || ...); }

// Only the letters A to Z and a to z change, whatever the host's locale.
std::string ToLowerAscii(std::string_view text);
std::string ToUpperAscii(std::string_view text);

// The decimal number that is the whole of `text`; none if it is something else or out of range.
template <std::integral Integer = int64_t>
std::optional<Integer> ParseInteger(std::string_view text) {
  Integer number = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

// The decimal number that `text` begins with, after any white space and with either sign; none if
// there is no such number or it is out of range.
template <std::integral Integer = int64_t>
std::optional<Integer> ParseLeadingInteger(std::string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(" \t\n\v\f\r"), text.size()));
  const bool has_plus = text.starts_with('+');
  const size_t end = text.find_first_not_of("0123456789", has_plus || text.starts_with('-'));
  return ParseInteger<Integer>(text.substr(0, end).substr(has_plus));
}

// The same, with 0 in place of none.
inline int64_t LeadingInteger(std::string_view text) {
  return ParseLeadingInteger(text).value_or(0);
}

// The index of the first `wanted` in [start, end), or `end`. With `flag` 0 or an empty range,
// `start`.
size_t FindOf(const char* text, size_t start, size_t end, int flag, char wanted);

// Hash containers keyed by text that can be searched with a string_view, without a copy.
struct StringHash : std::hash<std::string_view> {
  using is_transparent = void;
};
template <class T>
using StringMap = std::unordered_map<std::string, T, StringHash, std::equal_to<>>;
using StringSet = std::unordered_set<std::string, StringHash, std::equal_to<>>;

}  // namespace quendal
