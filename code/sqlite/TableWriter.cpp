#include "sqlite/TableWriter.h"

#include <algorithm>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {
namespace {

// Rows copied with "SELECT *" bring their column names from a file.
std::string ColumnSql(const std::string& name) {
  const bool starts_with_digit = !name.empty() && name.front() >= '0' && name.front() <= '9';
  const bool is_word = std::ranges::all_of(name, [](char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
  const bool is_keyword = sqlite3_keyword_check(name.data(), static_cast<int>(name.size())) != 0;
  return is_word && !starts_with_digit && !is_keyword ? name : QuoteIdentifier(name);
}

}  // namespace

int TableWriter::Write() {
  auto& [positions, statement] = PreparedForRow();
  if (positions.empty()) return kOk;
  if (statement.stmt == nullptr && statement.Prepare(*db_) != SQLITE_OK) {
    return db_->FailPrepare({statement.sql, where_});
  }
  if (statement.Insert(row_, positions, options_.empty_text_as_null) != SQLITE_DONE) {
    return Fail(kErrorWrite, {"Sqlite error message:{%s} !!! Insert failed! sql:{%s}", where_},
                db_->ErrorMessage(), statement.sql);
  }
  stored_ = db_->ChangedRows() > 0;
  row_id_ = sqlite3_last_insert_rowid(db_->db);
  return kOk;
}

// Most rows set the columns that the row before set.
TableWriter::Prepared& TableWriter::PreparedForRow() {
  if (last_ != nullptr && last_->first == row_.shape()) return last_->second;
  const auto [entry, is_new] = by_shape_.try_emplace(row_.shape());
  if (is_new) {
    entry->second.positions = row_.SortedPositions();
    entry->second.statement.sql = InsertSql(table_, row_, options_.on_conflict);
  }
  last_ = &*entry;
  return entry->second;
}

std::string_view InsertVerb(OnConflict on_conflict) {
  if (on_conflict == OnConflict::kIgnore) return "INSERT OR IGNORE INTO ";
  return on_conflict == OnConflict::kReplace ? "INSERT OR REPLACE INTO " : "INSERT INTO ";
}

std::string InsertSql(std::string_view table, const Row& row, OnConflict on_conflict) {
  std::string columns;
  std::string values;
  for (const int position : row.SortedPositions()) {
    const char* separator = values.empty() ? "" : ",";
    columns.append(separator).append(ColumnSql(row.name(position)));
    values.append(separator).append("?");
  }
  return std::string(InsertVerb(on_conflict)).append(table) + " (" + columns + ") VALUES (" +
         values + ")";
}

std::string QuoteIdentifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) quoted.append(c == '"' ? 2 : 1, c);
  return quoted + '"';
}

}  // namespace quendal
