#pragma once

#include <string>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// A TableWriter for a job's largest tables: it inserts several rows with each statement, which
// spares SQLite opening the table and updating its AUTOINCREMENT counter for each. In return a row
// is not in the table, and its failure not known, before Flush. Rows still queued when the writer
// goes are dropped.
class BatchWriter {
 public:
  BatchWriter(SQLite3Wrapper& db, LocatedText table, InsertOptions options = {})
      : db_(db), table_(table.text), where_(table.where), options_(options) {}

  // Queues what `fill` sets in an empty row, unless that is nothing. It is quick as long as the
  // rows set the same columns. Both return 0, 1304 or 1306.
  [[nodiscard]] int Add(auto&& fill) {
    row_.Clear();
    fill(row_);
    return Queue();
  }
  [[nodiscard]] int Flush();

 private:
  static constexpr size_t kRowsPerStatement = 32;

  struct Cell {
    Value value;
    std::string content;  // What a text or blob in `value` points to.
  };

  int Queue();
  // Inserts `rows` of the queued rows from `first`, with a statement for that many.
  int Insert(SQLite3Stmt& statement, size_t rows, size_t first);

  SQLite3Wrapper& db_;
  std::string table_;
  SourceLocation where_;
  InsertOptions options_;
  Row row_;

  // Of the queued rows.
  std::string shape_;
  std::vector<int> positions_;
  std::string one_row_sql_;
  std::vector<Cell> cells_;
  size_t queued_rows_ = 0;

  // Prepared once for each shape: a whole batch goes in one statement, what is left at the end a
  // row at a time.
  SQLite3Stmt batch_;
  SQLite3Stmt one_row_;
};

}  // namespace quendal
