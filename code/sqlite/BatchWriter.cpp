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
    prepared_rows_ = 0;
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
  if (rows == 0) return kOk;
  if (rows != prepared_rows_) RETURN_IF_ERROR(Prepare(rows));

  sqlite3_reset(statement_.stmt);  // Its result only repeats the previous run's.
  const int count = static_cast<int>(rows * positions_.size());
  int code = SQLITE_OK;
  for (int index = 0; index < count && code == SQLITE_OK; ++index) {
    code = statement_.Bind(index + 1, cells_[index].value, SQLITE_STATIC);
  }
  if (code == SQLITE_OK && sqlite3_step(statement_.stmt) == SQLITE_DONE) return kOk;
  return Fail(kErrorWrite, {"Sqlite error message:{%s} !!! Insert failed! sql:{%s}", where_},
              db_.ErrorMessage(), one_row_sql_);
}

int BatchWriter::Prepare(size_t rows) {
  const std::string placeholders = one_row_sql_.substr(one_row_sql_.rfind('('));
  statement_.sql = one_row_sql_;
  for (size_t row = 1; row < rows; ++row) statement_.sql.append(",").append(placeholders);

  const bool is_prepared = statement_.Prepare(db_) == SQLITE_OK;
  prepared_rows_ = is_prepared ? rows : 0;
  if (is_prepared) return kOk;
  return Fail(kErrorPrepare, {"Sqlite error message:{%s} !!! Prepare failed, sql:{%s}", where_},
              db_.ErrorMessage(), one_row_sql_);
}

}  // namespace quendal
