#pragma once

#include <sqlite3.h>

#include <concepts>
#include <cstdint>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "common/Bytes.h"

namespace quendal {

// SQLite's storage classes, with its own numbers.
enum class SqliteValueType { kInteger = 1, kReal = 2, kText = 3, kBlob = 4, kNull = 5 };

// One cell on its way into or out of a database. Like a string_view, it does not own its text or
// bytes: one read from a query lasts until the next row.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  template <class Integer>
  requires std::is_integral_v<Integer> || std::is_enum_v<Integer> Value(Integer number)
      : type_(SqliteValueType::kInteger), integer_(static_cast<int64_t>(number)) {}
  Value(double number) : type_(SqliteValueType::kReal), real_(number) {}
  Value(std::string_view text) : type_(SqliteValueType::kText), bytes_(text) {}
  Value(const std::string& text) : Value(std::string_view(text)) {}
  Value(const char* text) : Value(std::string_view(text)) {}
  Value(ByteView bytes) : type_(SqliteValueType::kBlob), bytes_(AsChars(bytes)) {}
  Value(const Bytes& bytes) : Value(ByteView(bytes)) {}
  template <class T>
  Value(const std::optional<T>& maybe) : Value(maybe ? Value(*maybe) : Value()) {}

  // A column of a statement's current row. A text ends at its first NUL.
  static Value OfColumn(sqlite3_stmt* stmt, int column);

  SqliteValueType type() const { return type_; }
  bool IsNull() const { return type_ == SqliteValueType::kNull; }
  bool IsInt() const { return type_ == SqliteValueType::kInteger; }
  bool IsReal() const { return type_ == SqliteValueType::kReal; }
  bool IsText() const { return type_ == SqliteValueType::kText; }
  bool IsBlob() const { return type_ == SqliteValueType::kBlob; }

  // By storage class: a cell of any other class reads as zero or empty, but that a text may be
  // stored as a blob, which reads as its bytes up to the first NUL, as SQLite's own conversion
  // gives them. Mind that a TIMESTAMP column stores whole seconds as an integer.
  int64_t Int() const { return IsInt() ? integer_ : 0; }
  double Real() const { return IsReal() ? real_ : 0.0; }
  std::string_view TextView() const {
    if (IsText()) return bytes_;
    return IsBlob() ? bytes_.substr(0, bytes_.find('\0')) : std::string_view();
  }
  std::string Text() const { return std::string(TextView()); }
  ByteView BlobView() const { return IsBlob() ? AsBytes(bytes_) : ByteView(); }
  Bytes Blob() const { return ToBytes(BlobView()); }

  // Converted from whatever class the cell has, as sqlite3_column_int64 and its kin do.
  int64_t AsInt() const { return IsInt() ? integer_ : ConvertedInt(); }
  double AsReal() const { return IsReal() ? real_ : ConvertedReal(); }
  std::string AsText() const;
  Bytes AsBlob() const;

  // The bytes of a text or blob.
  std::string_view content() const { return bytes_; }

  // Binds at `position` (from 1) and returns SQLite's code. An empty blob binds NULL. With
  // SQLITE_STATIC as `destructor` nothing is copied, and the content must last through the step.
  int BindTo(sqlite3_stmt* stmt, int position, sqlite3_destructor_type destructor) const;

 private:
  // AsInt and AsReal of a cell of another class.
  int64_t ConvertedInt() const;
  double ConvertedReal() const;

  SqliteValueType type_ = SqliteValueType::kNull;
  union {
    int64_t integer_ = 0;
    double real_;
  };
  std::string_view bytes_;
};

// In the header, as every read of every cell comes here: inlined, a read of a number spares the
// branches of the other classes and the copy of the whole cell.
inline Value Value::OfColumn(sqlite3_stmt* stmt, int column) {
  sqlite3_value* cell = sqlite3_column_value(stmt, column);
  switch (sqlite3_value_type(cell)) {
    case SQLITE_INTEGER:
      return sqlite3_value_int64(cell);
    case SQLITE_FLOAT:
      return sqlite3_value_double(cell);
    case SQLITE_TEXT: {
      const unsigned char* text = sqlite3_value_text(cell);
      if (text == nullptr) throw std::bad_alloc();
      return reinterpret_cast<const char*>(text);
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(cell));
      return ByteView(bytes, bytes != nullptr ? sqlite3_value_bytes(cell) : 0);
    }
    default:
      return {};
  }
}

// Whether two cells would store the same: of one storage class, and the same number or bytes.
inline bool IsSameValue(const Value& one, const Value& other) {
  if (one.type() != other.type()) return false;
  if (one.IsInt()) return one.Int() == other.Int();
  if (one.IsReal()) return one.Real() == other.Real();
  return one.content() == other.content();
}

inline Value NullIf(bool condition, Value value) { return condition ? Value() : value; }
inline Value NullIfEmpty(std::string_view text) { return NullIf(text.empty(), text); }
template <class Number>
Value NullIfZero(Number number) {
  return NullIf(number == 0, number);
}

}  // namespace quendal
