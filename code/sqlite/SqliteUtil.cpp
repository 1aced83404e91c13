#include "sqlite/SqliteUtil.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "common/StringUtil.h"

namespace quendal {
namespace {

constexpr char kPrepareFailed[] = "Prepare stmt failed! sql:{%s}, Sqlite3 error message:{%s}";
constexpr char kQueryFailed[] = "Query failed! sql:{%s}, Sqlite3 error message:{%s}";

// Runs a query for one integer and leaves the logging to the caller.
int ReadInt(sqlite3* db, SQLite3Stmt& query, SqlArguments arguments, unsigned long long& out) {
  if (query.Prepare(db, {}, nullptr) != SQLITE_OK) return kErrorPrepare;
  int position = 0;
  for (const Value& argument : arguments) {
    if (query.Bind(++position, argument) != SQLITE_OK) return kErrorBind;
  }
  const int rc = sqlite3_step(query.stmt);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return kErrorQuery;
  out = rc == SQLITE_ROW ? sqlite3_column_int64(query.stmt, 0) : 0;
  return kOk;
}

using ColumnsByTable = std::map<std::string, std::set<std::string>>;

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::ranges::transform(lower, lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower;
}

// Notes each column that a statement being prepared reads, and allows it.
int NoteRead(void* columns, int action, const char* table, const char* column, const char*,
             const char*) {
  if (action == SQLITE_READ && table != nullptr && column != nullptr && *column != '\0') {
    (*static_cast<ColumnsByTable*>(columns))[table].insert(column);
  }
  return SQLITE_OK;
}

bool CountsAny(sqlite3* db, const char* sql, SqlArguments arguments, SourceLocation where) {
  SQLite3Stmt query(sql);
  unsigned long long count = 0;
  if (ReadInt(db, query, arguments, count) != kOk) {
    LogAt(kLogWarning, {kQueryFailed, where}, sql, sqlite3_errmsg(db));
  }
  return count != 0;
}

std::string StandInValue(const StandIn& stand_in) {
  if (stand_in.value) return std::to_string(*stand_in.value);
  return stand_in.text.empty() ? "NULL" : Concat("'", stand_in.text, "'");
}

}  // namespace

int FreeSqlite(sqlite3* db, sqlite3_stmt* stmt) {
  const int rc = sqlite3_finalize(stmt);
  SQLite3Stmt::FinalizeAllOn(db);
  sqlite3_close_v2(db);
  return rc;
}

int SQLiteDBInit(SQLite3Wrapper& db, const std::vector<std::string>& sqls) {
  for (const std::string& sql : sqls) {
    db.rc = sqlite3_exec(db.db, sql.c_str(), create_callback_tmp, nullptr, nullptr);
    if (db.rc != SQLITE_OK) return db.rc;
  }
  return SQLITE_OK;
}

int create_callback_tmp(void* /*arg*/, int count, char** values, char** names) {
  for (int i = 0; i < count; ++i) {
    Log(kLogInfo, "%s = %s\n", names[i], values[i] != nullptr ? values[i] : "NULL");
  }
  return 0;
}

std::string GetSqliteColumnText(sqlite3_stmt* stmt, int col) {
  return Value::OfColumn(stmt, col).AsText();
}

Bytes GetSqliteColumnBlob(sqlite3_stmt* stmt, int col) {
  return Value::OfColumn(stmt, col).AsBlob();
}

int GetIntFieldValue(sqlite3* db, const std::string& sql, unsigned long long& out) {
  SQLite3Stmt query(sql);
  const int code = ReadInt(db, query, {}, out);
  if (code == kErrorPrepare) {
    LogError("Sqlite statement prepare fail! Error message: {%s}", sqlite3_errmsg(db));
  }
  return code;
}

int GetIntFieldValue(SQLite3Wrapper& db, const std::string& sql, unsigned long long& out) {
  SQLite3Stmt query(sql);
  const int code = ReadInt(db.db, query, {}, out);
  if (code != kOk) {
    LogAt(kLogWarning, code == kErrorPrepare ? kPrepareFailed : kQueryFailed, sql,
          db.ErrorMessage());
  }
  return code;
}

int GetTableLastNum(SQLite3Wrapper& db, LocatedText sql, int64_t& out) {
  const int code = db.QueryInt(sql, {}, out);
  if (code == kErrorQuery) {
    LogAt(kLogWarning, {kQueryFailed, sql.where}, sql.text, db.ErrorMessage());
  }
  return code;
}

bool CheckIsTableExist(sqlite3* db, LocatedText table) {
  return CountsAny(db, "select count(*) from sqlite_master where type = 'table' and tbl_name = ?",
                   {table.text}, table.where);
}

bool CheckIsTableExist(SQLite3Wrapper& db, LocatedText table) {
  return CheckIsTableExist(db.db, table);
}

bool CheckIsFieldExist(sqlite3* db, LocatedText table, std::string_view column) {
  return CountsAny(db, "select count(*) from pragma_table_info(?) where name = ?",
                   {table.text, column}, table.where);
}

std::string ColumnOrStandIn(SQLite3Wrapper& db, LocatedText table, std::string_view column,
                            std::string_view stand_in, std::string_view qualifier) {
  if (CheckIsFieldExist(db.db, table, column)) return Concat(qualifier, column);
  return Concat(stand_in, " AS ", column);
}

int ColumnsOrStandIns(SQLite3Wrapper& db, std::string_view table, std::string_view columns,
                      std::span<const StandIn> stand_ins, std::string& list, OtherColumns others) {
  std::set<std::string> present;
  RETURN_IF_ERROR(ColumnNamesOf(db, table, present));
  list.clear();
  for (const std::string& column : SplitNonEmpty(columns, ", ")) {
    const auto stand_in = std::ranges::find(stand_ins, column, &StandIn::column);
    const bool has_stand_in =
        stand_in != stand_ins.end() || others == OtherColumns::kNullWhereLacking;
    if (!list.empty()) list += ", ";
    if (!has_stand_in || present.contains(Lower(column))) {
      list += column;
    } else {
      const std::string value = stand_in != stand_ins.end() ? StandInValue(*stand_in) : "NULL";
      list += Concat(value, " AS ", column);
    }
  }
  return kOk;
}

int ColumnNamesOf(SQLite3Wrapper& db, std::string_view table, std::set<std::string>& names) {
  return db.ForEachRow("SELECT name FROM pragma_table_info(?)", {table},
                       [&](const ResultRow& row) { names.insert(Lower(row.at(0).Text())); });
}

int RequireColumnsOf(SQLite3Wrapper& db, SQLite3Wrapper& reference,
                     std::span<const std::string_view> queries) {
  ColumnsByTable read;
  sqlite3_set_authorizer(reference.db, NoteRead, &read);
  for (const std::string_view query : queries) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(reference.db, query.data(), static_cast<int>(query.size()), &statement,
                       nullptr);
    sqlite3_finalize(statement);
  }
  sqlite3_set_authorizer(reference.db, nullptr, nullptr);

  std::string missing;
  for (const auto& [table, columns] : read) {
    std::set<std::string> present;
    RETURN_IF_ERROR(ColumnNamesOf(db, table, present));
    if (present.empty()) continue;
    for (const std::string& column : columns) {
      if (!present.contains(Lower(column)))
        missing += Concat(missing.empty() ? "" : ", ", table, ".", column);
    }
  }
  if (missing.empty()) return kOk;
  return Fail(kErrorPrepare,
              "{%s} lacks columns that the job reads, as a store of an older version of the app "
              "does: {%s}",
              db.path, missing);
}

}  // namespace quendal
