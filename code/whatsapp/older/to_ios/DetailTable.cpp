#include "whatsapp/older/to_ios/DetailTable.h"

#include "common/StringUtil.h"

namespace quendal {
namespace {

const DbOneLineData kNoRow;

}  // namespace

DetailTable::DetailTable(SQLite3Wrapper& db, std::string_view table, std::string_view key,
                         std::string_view join)
    : all_keys_(db, Concat("SELECT rowid, ", key, " FROM ", table)),
      by_row_id_(db, Concat("SELECT * FROM ", table, " ", join, " WHERE ", table, ".rowid = ?")) {}

const DbOneLineData& DetailTable::FirstRow(int64_t key, SourceLocation where) {
  const auto entries = EntriesOf(key, where);
  return entries.empty() ? kNoRow : Read(entries.front().row_id, where);
}

void DetailTable::ForEachRow(int64_t key, const std::function<void(const DbOneLineData&)>& visit,
                             SourceLocation where) {
  for (const RowIndex::Entry& entry : EntriesOf(key, where)) {
    const DbOneLineData& row = Read(entry.row_id, where);
    if (row.empty()) return;
    visit(row);
  }
}

std::span<const RowIndex::Entry> DetailTable::EntriesOf(int64_t key, SourceLocation where) {
  const auto key_of = [](const ResultRow& row) { return row.at(1).Int(); };
  if (code_ == kOk) code_ = LogCode(index_.BuildOnce(all_keys_, key_of), where);
  if (code_ != kOk) return {};
  return index_.Find(key);
}

const DbOneLineData& DetailTable::Read(int64_t row_id, SourceLocation where) {
  const DbOneLineData* found = &kNoRow;
  const auto keep = [&](const DbOneLineData& row) { found = &row; };
  code_ = LogCode(by_row_id_.ForEachRow({row_id}, keep), where);
  return *found;
}

}  // namespace quendal
