#include "whatsapp/older/model/DbOneTableData.h"

#include <algorithm>
#include <optional>
#include <regex>
#include <span>
#include <utility>

#include "common/StringUtil.h"
#include "job/ProgressControl.h"

namespace quendal {
namespace {

using enum SqliteValueType;

// The first word that a declaration contains decides. Letter case counts.
constexpr std::pair<std::string_view, SqliteValueType> kTypeWords[] = {
    {"INTEGER", kInteger}, {"BOOLEAN", kInteger}, {"VARCHAR", kText}, {"TEXT", kText},
    {"REAL", kReal},       {"TIMESTAMP", kReal},  {"FLOAT", kReal},   {"BLOB", kBlob},
};

std::optional<SqliteValueType> DeclaredType(std::string_view declaration) {
  for (const auto& [word, type] : kTypeWords) {
    if (Contains(declaration, word)) return type;
  }
  return std::nullopt;
}

int InsertRow(SQLite3Wrapper& db, SQLite3Stmt& insert, std::string_view table,
              std::span<const Column> columns, const DbOneLineData& row) {
  int position = 0;
  for (const Column column : columns) {
    const DbDataInfo* cell = nullptr;
    const Value value = row.GetData(column, cell) ? cell->value() : Value();
    if (insert.Bind(++position, value, SQLITE_STATIC) != SQLITE_OK) {
      Log(kLogWarning, "%s: sqlite bind error(%s).", column.name(), db.ErrorMessage());
      return kErrorBind;
    }
  }
  const int rc = sqlite3_step(insert.stmt);
  if (rc != SQLITE_DONE) {
    Log(kLogWarning, "%s : sqlite insert error(%s).", table, db.ErrorMessage());
  }
  sqlite3_reset(insert.stmt);
  return rc == SQLITE_DONE || rc == SQLITE_CONSTRAINT ? kOk : kErrorWrite;
}

}  // namespace

SqliteValueType GetDbColumnType(sqlite3_stmt* stmt, int column) {
  const char* declared = sqlite3_column_decltype(stmt, column);
  return DeclaredType(declared != nullptr ? declared : "").value_or(kNull);
}

void DbOneTableData::ParseColumnTypeList() {
  const size_t open = create_sql.find('(');
  const size_t close = create_sql.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return;

  for (const std::string& piece : StringSplit(create_sql.substr(open + 1, close - open - 1), ",")) {
    const std::optional<SqliteValueType> type = DeclaredType(piece);
    if (!type) Log(kLogWarning, "Sqlite type not found: %s", piece);
    column_types.push_back(type.value_or(kText));
    const std::vector<std::string> words = StringSplit(piece, " ");
    if (!words.empty()) column_names.push_back(words.front());
  }
}

void DbOneTableData::UpdateTableName() {
  static const std::regex kHead(R"((?:create|CREATE)\s+(?:table|TABLE)\s+([^(\s]+)\s*\()");
  std::smatch head;
  if (!std::regex_search(create_sql, head, kHead, std::regex_constants::match_continuous)) return;
  if (create_sql.find_first_of("\r\n", head.length()) == std::string::npos) table_name = head[1];
}

void DbOneTableData::InitData(int64_t count) {
  if (count < 1) return;
  std::vector<DbDataInfo> cells;
  for (size_t i = 0; i < std::min(column_names.size(), column_types.size()); ++i) {
    cells.push_back({.name = column_names[i], .decl_type = column_types[i]});
  }
  rows.insert(rows.end(), count, DbOneLineData(std::move(cells)));
}

int DbOneTableData::WriteToTable(SQLite3Wrapper& db, bool keep_rows) const {
  if (!db.CheckTableExistFromDb(table_name)) {
    RETURN_IF_ERROR(db.Execute(create_sql, {}));
  } else if (!keep_rows) {
    RETURN_IF_ERROR(db.Execute("DELETE FROM " + table_name));
  }
  if (rows.empty()) return kOk;
  return db.InTransaction([&] { return InsertRows(db); });
}

int DbOneTableData::InsertRows(SQLite3Wrapper& db) const {
  const std::vector<Column> columns(column_names.begin(), column_names.end());
  const std::string values = StrUtil::Join(std::vector<std::string>(columns.size(), "?"), ", ");
  SQLite3Stmt insert = db.GetDBStmt(Concat("INSERT INTO ", table_name, " VALUES(", values, ")"));
  if (insert.rc != SQLITE_OK) {
    Log(kLogError, "%s: %s", "WriteToTable", db.ErrorMessage());
    return kErrorPrepare;
  }
  for (const DbOneLineData& row : rows) {
    RETURN_IF_ERROR(CheckStop());
    RETURN_IF_ERROR(InsertRow(db, insert, table_name, columns, row));
  }
  return kOk;
}

}  // namespace quendal
