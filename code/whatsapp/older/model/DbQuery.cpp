#include "whatsapp/older/model/DbQuery.h"

#include <tuple>
#include <utility>
#include <vector>

#include "common/StringUtil.h"
#include "coredata/Store.h"

namespace quendal {

int DbQuery::FirstRow(SqlArguments arguments, DbOneLineData& row) {
  RETURN_IF_ERROR(Prepare());
  return query_.FirstRow(arguments, [&](const ResultRow& source) { row = Read(source); });
}

int DbQuery::Prepare() {
  if (query_.IsAvailable()) return kOk;
  if (!std::exchange(failure_logged_, true)) {
    Log(kLogError, "%s: %s(%s)", "QueryDatabase", db_->ErrorMessage(), sql_);
  }
  return kErrorPrepare;
}

const DbOneLineData& DbQuery::Read(const ResultRow& source) {
  if (row_.empty()) {
    std::vector<DbDataInfo> cells;
    for (const std::string& name : source.names()) {
      const int column = static_cast<int>(cells.size());
      cells.push_back({.name = name, .decl_type = GetDbColumnType(source.statement(), column)});
    }
    row_ = DbOneLineData(std::move(cells));
  }
  row_.Assign(source);
  return row_;
}

int QueryDatabase(SQLite3Wrapper& db, LocatedText sql, DbOneTableData& table,
                  SqlArguments arguments) {
  const auto append = [&](const DbOneLineData& row) { table.rows.push_back(row); };
  return DbQuery(db, sql).ForEachRow(arguments, append);
}

bool HasTable(SQLite3Wrapper& db, std::string_view table) {
  return db.CheckTableExistFromDb(table);
}

std::string DatabaseTableCreateSql(SQLite3Wrapper& db, std::string_view table) {
  DbQuery query(db, "SELECT sql FROM sqlite_master WHERE tbl_name = ? AND type = 'table'");
  DbOneLineData row;
  if (query.FirstRow({table}, row) != kOk || row.empty()) {
    Log(kLogWarning, "%s: no such table(%s)", __func__, table);
  }
  return row["sql"].text;
}

int DatabaseMax(SQLite3Wrapper& db, std::string_view table, std::string_view column,
                DbDataInfo& largest) {
  // Qualified, because SQLite takes an unknown name in double quotes for a text.
  const std::string name = QuoteIdentifier(column);
  DbQuery query(
      db, Concat("SELECT MAX(t.", name, ") AS ", name, " FROM ", QuoteIdentifier(table), " AS t"));
  return query.ForEachRow({}, [&](const DbOneLineData& row) { largest = row.cells().front(); });
}

int OpenDatabase(std::string_view path, SQLite3Wrapper& db) {
  if (OpenStore(db, path) != kOk) {
    Log(kLogError, "%s(%s): %s", __func__, path, sqlite3_errstr(db.rc));
    return kErrorOpenDatabase;
  }
  // Both only make writing faster.
  std::ignore = db.Execute("PRAGMA journal_mode=WAL;");
  std::ignore = db.Execute("PRAGMA synchronous=OFF;");
  return kOk;
}

int LogCode(int code, SourceLocation where) {
  if (code != kOk) Log(kLogError, "%s: %d", FunctionName(where), code);
  return code;
}

}  // namespace quendal
