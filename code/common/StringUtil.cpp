#include "common/StringUtil.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace quendal {
namespace {

constexpr size_t kNotFound = std::string_view::npos;

size_t Find(std::string_view text, std::string_view part, size_t start) {
  return part.empty() ? kNotFound : text.find(part, start);
}

std::string ChangeCase(std::string_view text, char from_a, char to_a) {
  std::string changed(text);
  for (char& c : changed) {
    if (c >= from_a && c <= from_a + ('z' - 'a')) c = static_cast<char>(c - from_a + to_a);
  }
  return changed;
}

}  // namespace

namespace StrUtil {

std::vector<std::string> Split(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  for (size_t at = 0; (at = Find(text, separator, 0)) != kNotFound;) {
    pieces.emplace_back(text.substr(0, at));
    text.remove_prefix(at + separator.size());
  }
  pieces.emplace_back(text);
  return pieces;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string text;
  for (const std::string& piece : pieces) {
    if (&piece != &pieces.front()) text += separator;
    text += piece;
  }
  return text;
}

std::string Replace(std::string_view text, std::string_view from, std::string_view to,
                    size_t start) {
  std::string result;
  result.reserve(text.size());
  for (size_t at = Find(text, from, start); at != kNotFound; at = Find(text, from, 0)) {
    result.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  result += text;
  return result;
}

std::string Replace(std::string_view text, char from, char to, size_t start) {
  return Replace(text, std::string_view(&from, 1), std::string_view(&to, 1), start);
}

std::string String_strcat(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = StringPrintArguments(format, arguments);
  va_end(arguments);
  return text;
}

}  // namespace StrUtil

std::vector<std::string> SplitString(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces = StrUtil::Split(text, separator);
  if (pieces.back().empty()) pieces.pop_back();
  return pieces;
}

std::vector<std::string> SplitNonEmpty(std::string_view text, std::string_view separator) {
  if (separator.empty()) return {};
  std::vector<std::string> pieces = StrUtil::Split(text, separator);
  std::erase(pieces, "");
  return pieces;
}

std::string StringPrintArguments(const char* format, va_list arguments) {
  va_list measured;
  va_copy(measured, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measured);
  va_end(measured);
  if (length < 0) return {};

  std::string text(length, '\0');
  std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  text.resize(std::strlen(text.c_str()));
  return text;
}

std::string _StringPrint(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = StringPrintArguments(format, arguments);
  va_end(arguments);
  return text;
}

std::string ToLowerAscii(std::string_view text) { return ChangeCase(text, 'A', 'a'); }
std::string ToUpperAscii(std::string_view text) { return ChangeCase(text, 'a', 'A'); }

size_t FindOf(const char* text, size_t start, size_t end, int flag, char wanted) {
  if (flag == 0 || start >= end) return start;
  return std::find(text + start, text + end, wanted) - text;
}

}  // namespace quendal
