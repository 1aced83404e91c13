// Reading a database into snapshot rows.

#pragma once

#include <string>
#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/older/model/DbOneTableData.h"

namespace quendal {

// A statement that is prepared once and hands over its results one snapshot row at a time. Failures
// are logged and come back as 1304 (prepare), 1305 (bind) or 1307 (step).
class DbQuery {
 public:
  DbQuery(SQLite3Wrapper& db, LocatedText sql) : db_(&db), sql_(sql.text), query_(db, sql) {}

  // `visit` takes a `const DbOneLineData&`, which lasts until the next row, and returns nothing or
  // a code that ends the walk unless it is 0.
  [[nodiscard]] int ForEachRow(SqlArguments arguments, auto&& visit) {
    RETURN_IF_ERROR(Prepare());
    return query_.ForEachRow(
        arguments, [&](const ResultRow& source) { return CallForCode(visit, Read(source)); });
  }

  // Copies the first row to `row`, which stays as it is when there is none.
  [[nodiscard]] int FirstRow(SqlArguments arguments, DbOneLineData& row);

 private:
  int Prepare();
  const DbOneLineData& Read(const ResultRow& source);

  SQLite3Wrapper* db_;
  std::string sql_;
  PreparedQuery query_;
  DbOneLineData row_;
  bool failure_logged_ = false;
};

// Runs any statement and appends its rows to the snapshot. Those read before a failure stay.
[[nodiscard]] int QueryDatabase(SQLite3Wrapper& db, LocatedText sql, DbOneTableData& table,
                                SqlArguments arguments = {});

bool HasTable(SQLite3Wrapper& db, std::string_view table);

// The CREATE text of a table; empty, with a warning, when there is no such table.
std::string DatabaseTableCreateSql(SQLite3Wrapper& db, std::string_view table);

// The largest value of a column, as a cell named after it.
[[nodiscard]] int DatabaseMax(SQLite3Wrapper& db, std::string_view table, std::string_view column,
                              DbDataInfo& largest);

// Opens or creates an iOS store that the library fills (OpenStore), set up for fast writing. 1300
// when that fails. It changes the file, so it is not for a source.
[[nodiscard]] int OpenDatabase(std::string_view path, SQLite3Wrapper& db);

// Passes a code on; unless it is 0, it is logged as "<calling function>: <code>".
int LogCode(int code, SourceLocation where = SourceLocation::current());

}  // namespace quendal
