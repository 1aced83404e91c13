#include "sqlite/Row.h"

#include <algorithm>

namespace quendal {

void Row::SetAll(const ResultRow& source) {
  int position = 0;
  for (const std::string& name : source.names()) Set(Column(name), source.at(position++));
}

void Row::Unset(Column column) {
  if (Has(column)) shape_[positions_.Find(column)] = kUnset;
}

bool Row::Has(Column column) const {
  const int position = positions_.Find(column);
  return position != ColumnPositions::kAbsent && shape_[position] == kSet;
}

Value Row::operator[](Column column) const {
  return Has(column) ? at(positions_.Find(column)) : Value();
}

std::vector<int> Row::SortedPositions() const {
  std::vector<int> positions;
  for (int position = 0; position < std::ssize(cells_); ++position) {
    if (shape_[position] == kSet) positions.push_back(position);
  }
  std::ranges::sort(positions, [this](int a, int b) { return name(a) < name(b); });
  return positions;
}

int Row::Add(Column column) {
  const int position = static_cast<int>(cells_.size());
  cells_.push_back({.name = std::string(column.name())});
  shape_ += kUnset;
  positions_.Set(column, position);
  return position;
}

}  // namespace quendal
