#include "sqlite/Value.h"

#include <array>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace quendal {
namespace {

int64_t Saturate(double number) {
  using Limits = std::numeric_limits<int64_t>;
  if (number >= static_cast<double>(Limits::max())) return Limits::max();
  return number > static_cast<double>(Limits::min()) ? static_cast<int64_t>(number) : Limits::min();
}

// Unlike strtod, this does not depend on the locale that the host has set.
double LeadingReal(std::string_view text) {
  std::istringstream stream{std::string(text)};
  stream.imbue(std::locale::classic());
  double number = 0.0;
  stream >> number;
  return number;
}

std::string RealToText(double number) {
  std::array<char, 32> text{};
  return sqlite3_snprintf(text.size(), text.data(), "%!.15g", number);
}

}  // namespace

int64_t Value::ConvertedInt() const {
  if (IsReal()) return Saturate(real_);
  return bytes_.empty() ? 0 : std::strtoll(std::string(bytes_).c_str(), nullptr, /*base=*/10);
}

double Value::ConvertedReal() const {
  if (IsInt()) return static_cast<double>(integer_);
  return bytes_.empty() ? 0.0 : LeadingReal(bytes_);
}

std::string Value::AsText() const {
  if (IsInt()) return std::to_string(integer_);
  if (IsReal()) return RealToText(real_);
  return std::string(bytes_.substr(0, bytes_.find('\0')));
}

Bytes Value::AsBlob() const { return IsBlob() ? Blob() : ToBytes(AsText()); }

int Value::BindTo(sqlite3_stmt* stmt, int position, sqlite3_destructor_type destructor) const {
  if (IsInt()) return sqlite3_bind_int64(stmt, position, integer_);
  if (IsReal()) return sqlite3_bind_double(stmt, position, real_);
  if (IsText()) {
    const char* text = bytes_.empty() ? "" : bytes_.data();  // A null pointer would bind NULL.
    return sqlite3_bind_text64(stmt, position, text, bytes_.size(), destructor, SQLITE_UTF8);
  }
  if (bytes_.empty()) return sqlite3_bind_null(stmt, position);
  return sqlite3_bind_blob64(stmt, position, bytes_.data(), bytes_.size(), destructor);
}

}  // namespace quendal
