#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

#include "sqlite/Column.h"
#include "sqlite/Value.h"

namespace quendal {

// The current row of a query, read in place: `row["ZTEXT"].Text()`, `row.at(0).Int()`.
class ResultRow {
 public:
  ResultRow() = default;

  // Resolves the statement's column names, once for all its rows. Of two columns with one name the
  // later counts.
  explicit ResultRow(sqlite3_stmt* stmt) : stmt_(stmt) {
    for (int position = 0; position < sqlite3_column_count(stmt); ++position) {
      const char* name = sqlite3_column_name(stmt, position);
      positions_.Set(Column(names_.emplace_back(name != nullptr ? name : "")), position);
    }
  }

  // A column that the query does not have reads as NULL.
  Value operator[](Column column) const {
    const int position = positions_.Find(column);
    return position != ColumnPositions::kAbsent ? at(position) : Value();
  }
  Value at(int position) const { return Value::OfColumn(stmt_, position); }

  bool Has(Column column) const { return positions_.Find(column) != ColumnPositions::kAbsent; }
  // Where `at` finds the column, the same for every row; ColumnPositions::kAbsent where it has
  // none.
  int PositionOf(Column column) const { return positions_.Find(column); }
  const std::vector<std::string>& names() const { return names_; }
  sqlite3_stmt* statement() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  std::vector<std::string> names_;
  ColumnPositions positions_;
};

}  // namespace quendal
