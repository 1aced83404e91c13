#include "bench/RowCopy.h"

#include <vector>

#include "common/FileUtil.h"
#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::bench {
namespace {

// Tables before indexes. SQLite makes its own tables, and those behind a virtual one, by itself.
constexpr char kSchemaQuery[] =
    "SELECT type, name, sql FROM src.sqlite_master "
    "WHERE type IN ('table', 'index') AND name NOT GLOB 'sqlite_*' AND tbl_name NOT IN "
    "(SELECT name FROM pragma_table_list WHERE schema = 'src' AND type = 'shadow') "
    "ORDER BY type DESC";

int CopyTables(SQLite3Wrapper& db) {
  std::vector<std::string> creations;
  std::vector<std::string> copies;
  RETURN_IF_ERROR(db.ForEachRow(kSchemaQuery, [&](const ResultRow& row) {
    creations.push_back(row["sql"].Text());
    if (row["type"].TextView() != "table") return;
    // Without the WHERE, SQLite would move the stored records unread, which no job can.
    const std::string table = QuoteIdentifier(row["name"].TextView());
    copies.push_back(Concat("INSERT INTO main.", table, " SELECT * FROM src.", table, " WHERE 1"));
  }));
  RETURN_IF_ERROR(db.ExecuteAll(creations));
  return db.ExecuteAll(copies);
}

}  // namespace

int CopyRows(const std::string& database, const std::string& copy) {
  if (!IsRegularFile(database)) return kErrorNotFound;
  SQLite3Wrapper db;
  RETURN_IF_ERROR(db.OpenTarget(copy));
  RETURN_IF_ERROR(db.Execute(kFastTarget));
  RETURN_IF_ERROR(db.Execute("ATTACH ? AS src", {database}));
  return db.InTransaction([&] { return CopyTables(db); });
}

}  // namespace quendal::bench
