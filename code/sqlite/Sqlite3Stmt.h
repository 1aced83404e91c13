#pragma once

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/Unicode.h"
#include "sqlite/SqliteRowInfo.h"

namespace quendal {

class SQLite3Wrapper;

// What becomes of a text bound on a connection. An iOS app reads its texts as strings, and a
// standard reader refuses a whole listing for one broken text: on its stores each byte that is not
// part of a valid UTF-8 sequence is stored as U+FFFD (see ValidUtf8), and valid text as it is.
enum class TextRule { kAsGiven, kValidUtf8 };

// One prepared statement. It finalises itself, and may outlive its connection, whose close leaves
// it without a handle. Results are SQLite's own codes and are kept in `rc`; jobs use PreparedQuery
// and TableWriter, which turn them into the library's codes and log lines.
class SQLite3Stmt {
 public:
  using OpenTime = std::chrono::system_clock::time_point;

  SQLite3Stmt() = default;
  explicit SQLite3Stmt(std::string text) : sql(std::move(text)) {}
  SQLite3Stmt(SQLite3Stmt&& other) noexcept { *this = std::move(other); }
  SQLite3Stmt& operator=(SQLite3Stmt&& other) noexcept;
  ~SQLite3Stmt() { Finalize(); }

  // Prepares `sql` on the connection that was opened at `opened`.
  int Prepare(sqlite3* connection, OpenTime opened, const char** tail);

  // The same on an open connection, whose TextRule it follows.
  int Prepare(const SQLite3Wrapper& connection);
  int Finalize();

  // Finalises every statement prepared through this class on a connection, and no others: those
  // that a full-text table holds for itself are SQLite's to finalise.
  static void FinalizeAllOn(sqlite3* connection);

  // Binds at `pos` (from 1) and logs a failure. Without a handle it does nothing and returns 0.
  int Bind(int pos, Value value, sqlite3_destructor_type destructor = SQLITE_TRANSIENT) {
    if (stmt == nullptr) return rc = SQLITE_OK;
    if (static_cast<size_t>(pos) <= bound_.size()) bound_[pos - 1] = kNotKept;
    const bool repair =
        text_rule_ == TextRule::kValidUtf8 && value.IsText() && !IsValidUtf8(value.content());
    rc = repair ? BindValidUtf8(pos, value) : value.BindTo(stmt, pos, destructor);
    if (rc != SQLITE_OK) LogBindFailure(pos, value);
    return rc;
  }
  // The same with SQLITE_STATIC, but that a number or NULL that this bound at `pos` last, and that
  // a reset has left bound there, is not bound again.
  int BindUnlessBound(int pos, Value value) {
    if (bound_.size() < static_cast<size_t>(pos)) bound_.resize(pos, kNotKept);
    Value& bound = bound_[pos - 1];
    if (IsSameNumber(bound, value)) return rc = SQLITE_OK;
    if (Bind(pos, value, SQLITE_STATIC) == SQLITE_OK && !value.IsText() && !value.IsBlob()) {
      bound = value;
    }
    return rc;
  }
  // Binds NULL at every place.
  int ClearBindings() {
    bound_.clear();
    return stmt == nullptr ? SQLITE_OK : sqlite3_clear_bindings(stmt);
  }
  int BindText(int pos, const std::string& text, sqlite3_destructor_type destructor,
               bool null_if_empty);
  int BindInt(int pos, int value, bool null_if_zero);
  int BindInt64(int pos, long long value, bool null_if_zero);
  int BindBlob(int pos, const Bytes& bytes, sqlite3_destructor_type destructor);

  // Binds the row's cells in byte order of their names and steps: SQLITE_DONE when written. A
  // number or NULL that the previous Insert bound at the same place stays bound, as SQLite keeps
  // it.
  int Insert(const Row& row, bool empty_text_as_null);

  // The same for a caller that keeps the row's SortedPositions from one row to the next.
  int Insert(const Row& row, std::span<const int> positions, bool empty_text_as_null);

  // A copy of the current row: Query leaves NULL cells out, QueryAll keeps them.
  SqliteRowInfo Query() const;
  SqliteRowInfo QueryAll() const;
  void GetSqliteColumnValue(Row& row, int col) const;
  void GetAllSqliteColumnValue(Row& row, int col) const;
  Bytes GetColumnBlob(int col) const;

  int rc = SQLITE_OK;
  sqlite3_stmt* stmt = nullptr;
  sqlite3* db = nullptr;
  OpenTime open_time;
  std::string sql;

 private:
  int BindValidUtf8(int pos, Value text);

  // Whether `bound` is the number or NULL `value`, to the bit.
  static bool IsSameNumber(const Value& bound, const Value& value) {
    if (bound.type() != value.type()) return false;
    if (value.IsInt()) return bound.Int() == value.Int();
    if (value.IsReal()) {
      return std::bit_cast<uint64_t>(bound.Real()) == std::bit_cast<uint64_t>(value.Real());
    }
    return value.IsNull();
  }
  void LogBindFailure(int pos, Value value) const;

  TextRule text_rule_ = TextRule::kAsGiven;

  // What BindUnlessBound bound at each place (from 1, at index 0), where it was a number or NULL:
  // SQLite holds only a pointer to a text or blob, whose bytes may have changed since.
  static constexpr std::string_view kNotKept = "";
  std::vector<Value> bound_;

  // The statements that hold a handle, by connection.
  static std::map<sqlite3*, std::set<SQLite3Stmt*>> sqlite_db_close_map;
};

}  // namespace quendal
