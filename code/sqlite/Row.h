#pragma once

#include <string>
#include <vector>

#include "sqlite/Column.h"
#include "sqlite/ResultRow.h"
#include "sqlite/Value.h"

namespace quendal {

// A row that owns its cells, by column name. It is made to be cleared and filled again and again:
// the names and buffers stay, so that from the second row on nothing is allocated.
class Row {
 public:
  // Copies the value in. A column is part of the row from its first Set, NULL included, to Clear.
  void Set(Column column, Value value) {
    int position = positions_.Find(column);
    if (position == ColumnPositions::kAbsent) position = Add(column);
    Cell& cell = cells_[position];
    cell.value = value;
    if (value.IsText() || value.IsBlob()) cell.content = value.content();
    shape_[position] = kSet;
  }

  // Sets every column of a query's row.
  void SetAll(const ResultRow& source);

  void Unset(Column column);
  void Clear() { shape_.assign(shape_.size(), kUnset); }

  bool Has(Column column) const;

  // A column that is not set reads as NULL.
  Value operator[](Column column) const;

  // The positions of the columns that are set, in byte order of their names.
  std::vector<int> SortedPositions() const;
  const std::string& name(int position) const { return cells_[position].name; }
  Value at(int position) const {
    const Cell& cell = cells_[position];
    if (cell.value.IsText()) return cell.content;
    return cell.value.IsBlob() ? AsBytes(cell.content) : cell.value;
  }

  // Whether no column is set, and whether the one at `position` (below `width()`) is.
  bool empty() const { return shape_.find(kSet) == std::string::npos; }
  int width() const { return static_cast<int>(shape_.size()); }
  bool IsSet(int position) const { return shape_[position] == kSet; }

  // Equal for two fillings of this row exactly when they set the same columns.
  const std::string& shape() const { return shape_; }

 private:
  struct Cell {
    std::string name;
    Value value;  // The type and the number; a text or blob is in `content`.
    std::string content;
  };

  static constexpr char kUnset = '-';
  static constexpr char kSet = '+';

  int Add(Column column);

  std::vector<Cell> cells_;
  std::string shape_;
  ColumnPositions positions_;
};

}  // namespace quendal
