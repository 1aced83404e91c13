// One-line helpers, mostly for callers that hold SQLite's own handles.

#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Finalises `stmt` and closes `db`; either may be null. Returns the result of the finalising.
int FreeSqlite(sqlite3* db, sqlite3_stmt* stmt);

// Runs the statements up to the first that fails, logging any rows they give. Returns SQLite's
// code.
int SQLiteDBInit(SQLite3Wrapper& db, const std::vector<std::string>& sqls);
int create_callback_tmp(void* arg, int count, char** values, char** names);

// A column of the current row, converted; empty for NULL.
std::string GetSqliteColumnText(sqlite3_stmt* stmt, int col);
Bytes GetSqliteColumnBlob(sqlite3_stmt* stmt, int col);

// The first column of a query's first row; 0 without a row. Returns 0, 1304 or 1307.
int GetIntFieldValue(sqlite3* db, const std::string& sql, unsigned long long& out);
int GetIntFieldValue(SQLite3Wrapper& db, const std::string& sql, unsigned long long& out);

// The same for the query with which a merge finds the last key of a table: 0 when that is empty.
[[nodiscard]] int GetTableLastNum(SQLite3Wrapper& db, LocatedText sql, int64_t& out);

// False, with a warning, when the database cannot be read.
bool CheckIsTableExist(sqlite3* db, LocatedText table);
bool CheckIsTableExist(SQLite3Wrapper& db, LocatedText table);
bool CheckIsFieldExist(sqlite3* db, LocatedText table, std::string_view column);

// What a select list reads of a column that a table of an older store may lack: the column, after
// `qualifier` ("c."), or else `stand_in` under its name ("NULL AS ZCALLIDSTRING").
std::string ColumnOrStandIn(SQLite3Wrapper& db, LocatedText table, std::string_view column,
                            std::string_view stand_in, std::string_view qualifier = {});

// A column that a table of an older store may lack, and what a query reads in its place: the
// number, or else the text where there is one, or else NULL.
struct StandIn {
  std::string_view column;
  std::optional<int64_t> value;
  std::string_view text = {};  // Of our own, without quotes.
};

// Whether a column of a select list that names no stand-in may be lacking too, and reads NULL then.
enum class OtherColumns { kRequired, kNullWhereLacking };

// The select list `columns` ("ZA, ZB") of `table` as `db` has them: each column of `stand_ins`
// that the table lacks reads as its stand-in ("NULL AS ZB"), and so, as NULL, does each other one
// where `others` allows it. One look at the table serves them all.
[[nodiscard]] int ColumnsOrStandIns(SQLite3Wrapper& db, std::string_view table,
                                    std::string_view columns, std::span<const StandIn> stand_ins,
                                    std::string& list,
                                    OtherColumns others = OtherColumns::kRequired);

// The names of the columns of `table` in `db`, in lower case; none where it lacks the table.
[[nodiscard]] int ColumnNamesOf(SQLite3Wrapper& db, std::string_view table,
                                std::set<std::string>& names);

// 0 when `db` has every column that `queries` read of its tables; else 1304, with one log line
// that names every column missing, so that an older store is refused with all it lacks at once.
// What a query reads is learnt by preparing it on `reference`, a database of the full layout; a
// query that it cannot prepare, and a table that `db` lacks, is left to fail where it runs.
[[nodiscard]] int RequireColumnsOf(SQLite3Wrapper& db, SQLite3Wrapper& reference,
                                   std::span<const std::string_view> queries);

}  // namespace quendal
