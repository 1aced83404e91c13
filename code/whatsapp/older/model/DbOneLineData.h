// The cells and rows of a table snapshot, on which the function-based WhatsApp code works.

#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "sqlite/Column.h"
#include "sqlite/ResultRow.h"
#include "sqlite/Value.h"

namespace quendal {

// One cell. Of its four values, those that `value_type` does not name are zero or empty.
struct DbDataInfo {
  void Assign(Value value);
  Value value() const;

  std::string name;
  SqliteValueType decl_type = SqliteValueType::kNull;  // kNull stands for "unknown".
  SqliteValueType value_type = SqliteValueType::kNull;
  std::string text;
  int64_t int_value = 0;
  double real_value = 0.0;
  Bytes blob;
};

// One row. Names are compared exactly, and of two cells with one name the first counts. Copies
// share the index of the names, so make one row of a table and copy it.
class DbOneLineData {
 public:
  DbOneLineData() = default;
  explicit DbOneLineData(std::vector<DbDataInfo> cells);

  // Points `cell` at the cell of that name. Logs and returns false when there is none.
  bool GetData(Column name, const DbDataInfo*& cell) const;
  bool GetData(Column name, DbDataInfo*& cell);

  // Whether the row has all of these cells. The first that it lacks is logged.
  bool HasAll(std::initializer_list<Column> names) const;

  // A cell that the row lacks reads as NULL, without a word in the log.
  const DbDataInfo& operator[](Column name) const;

  // Gives the cell a value and its storage class. A cell that the row lacks is logged.
  void Set(Column name, Value value);

  // Takes the values of a query's row that has the same columns.
  void Assign(const ResultRow& source);

  const std::vector<DbDataInfo>& cells() const { return cells_; }
  bool empty() const { return cells_.empty(); }

 private:
  const DbDataInfo* Find(Column name) const;

  std::vector<DbDataInfo> cells_;
  std::shared_ptr<const ColumnPositions> positions_;
};

}  // namespace quendal
