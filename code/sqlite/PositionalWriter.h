#pragma once

#include <span>
#include <string>
#include <string_view>

#include "sqlite/Sqlite3Stmt.h"
#include "sqlite/TableWriter.h"

namespace quendal {

// A TableWriter for rows that always set the same columns in the same order: their values are bound
// by position, with no Row to copy them through.
//
//   const PositionalWriter::Cell row[] = {{"Z_PK", message.key}, {"ZTEXT", message.text}};
//   RETURN_IF_ERROR(messages.Insert(row));
//
// Failures are logged in the name of the function that made the writer, and come back as 1304
// (prepare) or 1306 (write).
class PositionalWriter {
 public:
  // The connection need not be open yet. `table` is the program's own text, never outside input.
  PositionalWriter(SQLite3Wrapper& db, LocatedText table, InsertOptions options = {})
      : db_(&db), table_(table.text), where_(table.where), options_(options) {}

  // A column, by the program's own name, and its value, whose text or bytes need to last only
  // through Insert.
  struct Cell {
    std::string_view column;
    Value value;
  };

  // Inserts a row. Every row names the same columns in the same order: the first one's count.
  [[nodiscard]] int Insert(std::span<const Cell> row);

 private:
  SQLite3Wrapper* db_;
  std::string table_;
  SourceLocation where_;
  InsertOptions options_;
  SQLite3Stmt statement_;
};

}  // namespace quendal
