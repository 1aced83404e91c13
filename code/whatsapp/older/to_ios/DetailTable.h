#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "sqlite/RowIndex.h"
#include "whatsapp/older/model/DbQuery.h"

namespace quendal {

// A table of the source that has details of some of the messages. It may have no index, and most
// messages have no row in it, so the first lookup notes which rows belong to whom.
//
// A failure is logged once, in the caller's name, and from then on no rows are found. Ask code()
// before trusting that.
class DetailTable {
 public:
  // `key` is the column that lookups go by. `join` is SQL that adds the columns of another table.
  DetailTable(SQLite3Wrapper& db, std::string_view table, std::string_view key = "message_row_id",
              std::string_view join = "");

  // The first row with that key, which lasts until the next lookup; else a row without cells.
  const DbOneLineData& FirstRow(int64_t key, SourceLocation where = SourceLocation::current());

  void ForEachRow(int64_t key, const std::function<void(const DbOneLineData&)>& visit,
                  SourceLocation where = SourceLocation::current());

  // 0, unless the table is there and could not be read. Not every version of the app has each.
  int code() const { return code_ == kErrorPrepare ? kOk : code_; }

 private:
  std::span<const RowIndex::Entry> EntriesOf(int64_t key, SourceLocation where);
  const DbOneLineData& Read(int64_t row_id, SourceLocation where);

  PreparedQuery all_keys_;
  DbQuery by_row_id_;
  RowIndex index_;
  int code_ = kOk;
};

}  // namespace quendal
