// Two fronts on Row for callers that name columns at run time.

#pragma once

#include <string>

#include "sqlite/Row.h"

namespace quendal {

class SQLite3Stmt;

// The row record of SQLite3Stmt::Query, QueryAll and Insert.
struct SqliteRowInfo : Row {
  // Sets a cell; without `overwrite`, only one that is not set yet.
  void InsertNameProp(const std::string& name, Value value, bool overwrite);
};

// A row record without NULL cells that can describe itself in a failure line.
struct TableColumnInfo : SqliteRowInfo {
  // Reads one column of the statement's current row, unless it is NULL.
  static void GetSqliteColumnValue(SQLite3Stmt& stmt, int col, TableColumnInfo& out);

  // The cells as a JSON object. A blob may hold a media key, so only its size is shown.
  std::string ToString() const;
};

// Reads one column of a statement's current row, unless it is NULL.
void GetSqliteColumnValue(sqlite3_stmt* stmt, int col, Row& out);

// The same, NULL included.
void GetAllSqliteColumnValue(sqlite3_stmt* stmt, int col, Row& out);

}  // namespace quendal
