#include "sqlite/Binders.h"

#include "common/base64.h"

namespace quendal {
namespace {

bool BindEach(int first, int end, const auto& values, sqlite3_stmt* stmt, auto bind, bool as_null) {
  auto value = values.begin();
  for (int pos = first; pos < end && value != values.end(); ++pos, ++value) {
    if (!bind(*value, pos, stmt, as_null)) return false;
  }
  return true;
}

}  // namespace

bool SqliteBindText(const std::string& text, int pos, sqlite3_stmt* stmt, bool null_if_empty) {
  return BindSqliteColumnText(stmt, pos, text, null_if_empty) == SQLITE_OK;
}

bool SqliteBindInt(long long value, int pos, sqlite3_stmt* stmt, bool null_if_zero) {
  return BindSqliteColumnInt64(stmt, pos, value, null_if_zero) == SQLITE_OK;
}

bool SqliteBindDouble(double value, int pos, sqlite3_stmt* stmt, bool null_if_zero) {
  return BindSqliteColumn(stmt, pos, NullIf(null_if_zero && value == 0.0, value)) == SQLITE_OK;
}

bool SqliteBindBlob(const std::string& base64_text, int pos, sqlite3_stmt* stmt,
                    bool null_if_empty) {
  const std::string bytes = base64_decode(base64_text);
  if (bytes.empty() && !(null_if_empty && base64_text.empty())) {
    return sqlite3_bind_zeroblob(stmt, pos, 0) == SQLITE_OK;
  }
  return BindSqliteColumn(stmt, pos, AsBytes(bytes)) == SQLITE_OK;
}

bool MultiBindText(int first, int end, const std::vector<std::string>& texts, sqlite3_stmt* stmt) {
  return BindEach(first, end, texts, stmt, SqliteBindText, /*as_null=*/true);
}

bool MultiBindInt(int first, int end, const std::vector<int>& values, sqlite3_stmt* stmt) {
  return BindEach(first, end, values, stmt, SqliteBindInt, /*as_null=*/false);
}

}  // namespace quendal
