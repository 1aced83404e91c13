#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/older/model/DbOneLineData.h"

namespace quendal {

// A snapshot of a table: rows that a query gave, or rows to be written. To write, set `create_sql`,
// call ParseColumnTypeList, UpdateTableName and InitData, fill the rows, and call WriteToTable.
class DbOneTableData {
 public:
  // Appends the columns of `create_sql`, which holds column definitions only, to the two lists.
  void ParseColumnTypeList();

  // Takes `table_name` from `create_sql`, if that is a CREATE TABLE text of one line.
  void UpdateTableName();

  // Appends `count` rows of NULL cells.
  void InitData(int64_t count);

  // Creates the table, or empties it unless `keep_rows` is set, and then inserts the rows in one
  // transaction. A row that a constraint refuses is only a warning. Any other failure, and a stop
  // request, leaves none of the rows: 1301, 1304, 1305, 1306 or 1315.
  [[nodiscard]] int WriteToTable(SQLite3Wrapper& db, bool keep_rows) const;

  std::vector<DbOneLineData> rows;
  std::string create_sql;
  std::vector<SqliteValueType> column_types;
  std::vector<std::string> column_names;
  std::string table_name;

 private:
  int InsertRows(SQLite3Wrapper& db) const;
};

// The type that a result column was declared with; kNull when it is none of the known words.
SqliteValueType GetDbColumnType(sqlite3_stmt* stmt, int column);

}  // namespace quendal
