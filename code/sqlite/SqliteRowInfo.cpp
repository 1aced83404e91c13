#include "sqlite/SqliteRowInfo.h"

#include <json/value.h>

#include "common/JsonUtil.h"
#include "sqlite/Sqlite3Stmt.h"

namespace quendal {

void SqliteRowInfo::InsertNameProp(const std::string& name, Value value, bool overwrite) {
  const Column column(name);
  if (overwrite || !Has(column)) Set(column, value);
}

void TableColumnInfo::GetSqliteColumnValue(SQLite3Stmt& stmt, int col, TableColumnInfo& out) {
  stmt.GetSqliteColumnValue(out, col);
}

std::string TableColumnInfo::ToString() const {
  Json::Value cells;
  for (const int position : SortedPositions()) {
    const Value cell = at(position);
    if (cell.IsInt()) cells[name(position)] = Json::Int64{cell.Int()};
    if (cell.IsReal()) cells[name(position)] = cell.Real();
    if (cell.IsText()) cells[name(position)] = cell.Text();
    if (cell.IsBlob()) cells[name(position)] = std::to_string(cell.content().size()) + " bytes";
  }
  return JsonUtil::JsonToString(cells);
}

void GetSqliteColumnValue(sqlite3_stmt* stmt, int col, Row& out) {
  if (sqlite3_column_type(stmt, col) != SQLITE_NULL) GetAllSqliteColumnValue(stmt, col, out);
}

void GetAllSqliteColumnValue(sqlite3_stmt* stmt, int col, Row& out) {
  if (stmt == nullptr) return;
  const char* name = sqlite3_column_name(stmt, col);
  out.Set(Column(std::string_view(name != nullptr ? name : "")), Value::OfColumn(stmt, col));
}

}  // namespace quendal
