// Binding by position with a rule for NULL, on top of Value::BindTo. Content is always copied.

#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "sqlite/Sqlite3Stmt.h"

namespace quendal {

// The one bind behind the first family: logged on a wrapper, silent on a bare handle.
inline int BindSqliteColumn(SQLite3Stmt& stmt, int pos, Value value) {
  return stmt.Bind(pos, value);
}
inline int BindSqliteColumn(sqlite3_stmt* stmt, int pos, Value value) {
  return value.BindTo(stmt, pos, SQLITE_TRANSIENT);
}

// These take a SQLite3Stmt or a sqlite3_stmt* and return SQLite's code.

int BindSqliteColumnText(auto&& stmt, int pos, const std::string& text, bool null_if_empty) {
  return BindSqliteColumn(stmt, pos, NullIf(null_if_empty && text.empty(), text));
}

int BindSqliteColumnInt64(auto&& stmt, int pos, long long value, bool null_if_zero) {
  return BindSqliteColumn(stmt, pos, NullIf(null_if_zero && value == 0, value));
}

int BindSqliteColumnInt(auto&& stmt, int pos, int value, bool null_if_zero) {
  return BindSqliteColumnInt64(stmt, pos, value, null_if_zero);
}

int BindSqliteColumnDouble(auto&& stmt, int pos, double value, bool null_if_zero) {
  constexpr double kTolerance = 1e-15;
  return BindSqliteColumn(stmt, pos, NullIf(null_if_zero && std::abs(value) < kTolerance, value));
}

// No bytes bind NULL whatever the flag says.
int BindSqliteColumnBlob(auto&& stmt, int pos, const Bytes& bytes, bool /*null_if_empty*/) {
  return BindSqliteColumn(stmt, pos, bytes);
}

// These return whether they succeeded.

bool SqliteBindText(const std::string& text, int pos, sqlite3_stmt* stmt, bool null_if_empty);
bool SqliteBindInt(long long value, int pos, sqlite3_stmt* stmt, bool null_if_zero);

// Unlike BindSqliteColumnDouble, only exactly 0.0 counts as zero.
bool SqliteBindDouble(double value, int pos, sqlite3_stmt* stmt, bool null_if_zero);

// Binds the decoded bytes, if need be as a blob of none.
bool SqliteBindBlob(const std::string& base64_text, int pos, sqlite3_stmt* stmt,
                    bool null_if_empty);

// Bind one value after another at the positions [first, end). An empty text binds NULL.
bool MultiBindText(int first, int end, const std::vector<std::string>& texts, sqlite3_stmt* stmt);
bool MultiBindInt(int first, int end, const std::vector<int>& values, sqlite3_stmt* stmt);

}  // namespace quendal
