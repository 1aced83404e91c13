#include "sqlite/BatchWriter.h"

#include <utility>

namespace quendal {

int BatchWriter::Queue() {
  if (row_.shape() != shape_) {
    std::vector<int> positions = row_.SortedPositions();
    if (positions.empty()) return kOk;
    RETURN_IF_ERROR(Flush());
    shape_ = row_.shape();
    positions_ = std::move(positions);
    one_row_sql_ = InsertSql(table_, row_, options_.on_conflict);
    cells_.resize(kRowsPerStatement * positions_.size());
    batch_ = SQLite3Stmt();
    one_row_ = SQLite3Stmt();
  }
  if (positions_.empty()) return kOk;

  auto cell = cells_.begin() + queued_rows_ * positions_.size();
  for (const int position : positions_) {
    auto& [value, content] = *cell++;
    value = row_.at(position);
    if (value.IsBlob()) {
      value = AsBytes(content.assign(value.content()));
    } else if (value.IsText()) {
      content = value.content();
      value = NullIf(options_.empty_text_as_null && content.empty(), content);
    }
  }
  return ++queued_rows_ == kRowsPerStatement ? Flush() : kOk;
}

int BatchWriter::Flush() {
  const size_t rows = std::exchange(queued_rows_, 0);
  if (rows == kRowsPerStatement) return Insert(batch_, rows, /*first=*/0);
  for (size_t row = 0; row < rows; ++row) RETURN_IF_ERROR(Insert(one_row_, /*rows=*/1, row));
  return kOk;
}

int BatchWriter::Insert(SQLite3Stmt& statement, size_t rows, size_t first) {
  if (statement.stmt == nullptr) {
    const std::string placeholders = one_row_sql_.substr(one_row_sql_.rfind('('));
    statement.sql = one_row_sql_;
    for (size_t row = 1; row < rows; ++row) statement.sql.append(",").append(placeholders);
    if (statement.Prepare(db_) != SQLITE_OK) {
      return Fail(kErrorPrepare, {"Sqlite error message:{%s} !!! Prepare failed, sql:{%s}", where_},
                  db_.ErrorMessage(), one_row_sql_);
    }
  }

  sqlite3_reset(statement.stmt);  // Its result only repeats the previous run's.
  const size_t width = positions_.size();
  int code = SQLITE_OK;
  for (size_t index = 0; index < rows * width && code == SQLITE_OK; ++index) {
    code = statement.Bind(static_cast<int>(index + 1), cells_[first * width + index].value,
                          SQLITE_STATIC);
  }
  if (code == SQLITE_OK && sqlite3_step(statement.stmt) == SQLITE_DONE) return kOk;
  return Fail(kErrorWrite, {"Sqlite error message:{%s} !!! Insert failed! sql:{%s}", where_},
              db_.ErrorMessage(), one_row_sql_);
}

}  // namespace quendal
