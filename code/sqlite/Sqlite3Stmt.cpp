#include "sqlite/Sqlite3Stmt.h"

#include <mutex>

#include "common/Log.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {
namespace {

// The short jobs may run beside a long one.
std::mutex g_registry_mutex;

}  // namespace

std::map<sqlite3*, std::set<SQLite3Stmt*>> SQLite3Stmt::sqlite_db_close_map;

SQLite3Stmt& SQLite3Stmt::operator=(SQLite3Stmt&& other) noexcept {
  if (this == &other) return *this;
  Finalize();
  rc = other.rc;
  stmt = std::exchange(other.stmt, nullptr);
  db = other.db;
  open_time = other.open_time;
  text_rule_ = other.text_rule_;
  bound_ = std::move(other.bound_);
  sql = std::move(other.sql);
  if (stmt != nullptr) {
    const std::lock_guard lock(g_registry_mutex);
    std::set<SQLite3Stmt*>& statements = sqlite_db_close_map[db];
    auto entry = statements.extract(&other);
    entry.value() = this;
    statements.insert(std::move(entry));
  }
  return *this;
}

int SQLite3Stmt::Prepare(sqlite3* connection, OpenTime opened, const char** tail) {
  Finalize();
  db = connection;
  open_time = opened;
  text_rule_ = TextRule::kAsGiven;
  rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, tail);
  if (stmt != nullptr) {
    const std::lock_guard lock(g_registry_mutex);
    sqlite_db_close_map[db].insert(this);
  }
  return rc;
}

int SQLite3Stmt::Prepare(const SQLite3Wrapper& connection) {
  const int code = Prepare(connection.db, connection.open_time, nullptr);
  text_rule_ = connection.text_rule();
  return code;
}

int SQLite3Stmt::Finalize() {
  bound_.clear();
  if (stmt == nullptr) return rc = SQLITE_OK;
  const std::lock_guard lock(g_registry_mutex);
  sqlite_db_close_map[db].erase(this);
  return rc = sqlite3_finalize(std::exchange(stmt, nullptr));
}

void SQLite3Stmt::FinalizeAllOn(sqlite3* connection) {
  const std::lock_guard lock(g_registry_mutex);
  const auto entry = sqlite_db_close_map.extract(connection);
  if (entry.empty()) return;
  for (SQLite3Stmt* statement : entry.mapped()) {
    sqlite3_finalize(std::exchange(statement->stmt, nullptr));
    statement->db = nullptr;
    statement->bound_.clear();
  }
}

int SQLite3Stmt::BindText(int pos, const std::string& text, sqlite3_destructor_type destructor,
                          bool null_if_empty) {
  return Bind(pos, NullIf(null_if_empty && text.empty(), text), destructor);
}

int SQLite3Stmt::BindInt(int pos, int value, bool null_if_zero) {
  return BindInt64(pos, value, null_if_zero);
}

int SQLite3Stmt::BindInt64(int pos, long long value, bool null_if_zero) {
  return Bind(pos, NullIf(null_if_zero && value == 0, value));
}

int SQLite3Stmt::BindBlob(int pos, const Bytes& bytes, sqlite3_destructor_type destructor) {
  return Bind(pos, bytes, destructor);
}

// Copied by SQLite, since the repaired text lives only here.
int SQLite3Stmt::BindValidUtf8(int pos, Value text) {
  const std::string valid = ValidUtf8(text.content());
  return Value(valid).BindTo(stmt, pos, SQLITE_TRANSIENT);
}

void SQLite3Stmt::LogBindFailure(int pos, Value value) const {
  const char* message = sqlite3_errmsg(db);
  if (value.IsNull()) {
    Log(kLogError, "sqlite3 bind null failed!!! pos:{%d}, sqlite error message:{%s}", pos, message);
  } else if (value.IsInt()) {
    Log(kLogError, "sqlite3 bind int64 failed!!! pos:{%d}, val:{%lld}, sqlite error message:{%s}",
        pos, value.Int(), message);
  } else if (value.IsReal()) {
    Log(kLogError, "sqlite3 bind double failed!!! pos:{%d}, val:{%f}, sqlite error message:{%s}",
        pos, value.Real(), message);
  } else if (value.IsText()) {
    Log(kLogError, "sqlite3 bind text failed!!! pos:{%d}, val:{%s}, sqlite error message:{%s}", pos,
        value.TextView(), message);
  } else {
    // A blob may hold a media key.
    Log(kLogError,
        "sqlite3 bind blob failed!!! pos:{%d}, val:{%d bytes}, sqlite error message:{%s}", pos,
        value.content().size(), message);
  }
}

int SQLite3Stmt::Insert(const Row& row, bool empty_text_as_null) {
  return Insert(row, row.SortedPositions(), empty_text_as_null);
}

int SQLite3Stmt::Insert(const Row& row, std::span<const int> positions, bool empty_text_as_null) {
  sqlite3_reset(stmt);  // Its result only repeats the previous row's.
  bound_.resize(positions.size(), kNotKept);
  int pos = 0;
  for (const int position : positions) {
    // BindUnlessBound's steps, with room made once for the whole row.
    Value& bound = bound_[pos++];
    const Value cell = row.at(position);
    const bool as_null = empty_text_as_null && cell.IsText() && cell.content().empty();
    const Value value = NullIf(as_null, cell);
    if (IsSameNumber(bound, value)) continue;
    if (Bind(pos, value, SQLITE_STATIC) == SQLITE_OK) {
      if (!value.IsText() && !value.IsBlob()) bound = value;
      continue;
    }

    std::string names;
    for (const int named : positions) names += row.name(named) + "  ";
    Log(kLogInfo, "\n[%s]\n", names);
    return rc;
  }
  return rc = sqlite3_step(stmt);
}

SqliteRowInfo SQLite3Stmt::Query() const {
  SqliteRowInfo row;
  for (int col = 0; col < sqlite3_column_count(stmt); ++col) GetSqliteColumnValue(row, col);
  return row;
}

SqliteRowInfo SQLite3Stmt::QueryAll() const {
  SqliteRowInfo row;
  for (int col = 0; col < sqlite3_column_count(stmt); ++col) GetAllSqliteColumnValue(row, col);
  return row;
}

void SQLite3Stmt::GetSqliteColumnValue(Row& row, int col) const {
  quendal::GetSqliteColumnValue(stmt, col, row);
}

void SQLite3Stmt::GetAllSqliteColumnValue(Row& row, int col) const {
  quendal::GetAllSqliteColumnValue(stmt, col, row);
}

Bytes SQLite3Stmt::GetColumnBlob(int col) const { return Value::OfColumn(stmt, col).AsBlob(); }

}  // namespace quendal
