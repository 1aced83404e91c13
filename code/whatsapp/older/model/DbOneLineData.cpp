#include "whatsapp/older/model/DbOneLineData.h"

#include <algorithm>
#include <utility>

#include "common/Log.h"

namespace quendal {

void DbDataInfo::Assign(Value value) {
  value_type = value.type();
  int_value = value.Int();
  real_value = value.Real();
  if (value.IsText() || value.IsBlob() || !text.empty()) text = value.TextView();
  if (value.IsBlob() || !blob.empty()) {
    const ByteView bytes = value.BlobView();
    blob.assign(bytes.begin(), bytes.end());
  }
}

Value DbDataInfo::value() const {
  switch (value_type) {
    case SqliteValueType::kInteger:
      return int_value;
    case SqliteValueType::kReal:
      return real_value;
    case SqliteValueType::kText:
      return text;
    case SqliteValueType::kBlob:
      return blob;
    default:
      return {};
  }
}

DbOneLineData::DbOneLineData(std::vector<DbDataInfo> cells) : cells_(std::move(cells)) {
  auto positions = std::make_shared<ColumnPositions>();
  // Backwards, so that the first cell of a name is the one that stays.
  for (int position = static_cast<int>(cells_.size()) - 1; position >= 0; --position) {
    positions->Set(Column(cells_[position].name), position);
  }
  positions_ = std::move(positions);
}

bool DbOneLineData::GetData(Column name, const DbDataInfo*& cell) const {
  cell = Find(name);
  if (cell == nullptr) Log(kLogError, "No such column: %s", name.name());
  return cell != nullptr;
}

bool DbOneLineData::GetData(Column name, DbDataInfo*& cell) {
  const DbDataInfo* found = nullptr;
  const bool has_cell = GetData(name, found);
  cell = const_cast<DbDataInfo*>(found);
  return has_cell;
}

bool DbOneLineData::HasAll(std::initializer_list<Column> names) const {
  const DbDataInfo* cell = nullptr;
  return std::ranges::all_of(names, [&](Column name) { return GetData(name, cell); });
}

const DbDataInfo& DbOneLineData::operator[](Column name) const {
  static const DbDataInfo kAbsent;
  const DbDataInfo* cell = Find(name);
  return cell != nullptr ? *cell : kAbsent;
}

void DbOneLineData::Set(Column name, Value value) {
  DbDataInfo* cell = nullptr;
  if (GetData(name, cell)) cell->Assign(value);
}

void DbOneLineData::Assign(const ResultRow& source) {
  int position = 0;
  for (DbDataInfo& cell : cells_) cell.Assign(source.at(position++));
}

const DbDataInfo* DbOneLineData::Find(Column name) const {
  const int position = positions_ != nullptr ? positions_->Find(name) : ColumnPositions::kAbsent;
  return position != ColumnPositions::kAbsent ? &cells_[position] : nullptr;
}

}  // namespace quendal
