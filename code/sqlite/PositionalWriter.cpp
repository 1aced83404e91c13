#include "sqlite/PositionalWriter.h"

#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

int PositionalWriter::Insert(std::span<const Cell> row) {
  if (statement_.stmt == nullptr) {
    std::string names;
    std::string placeholders;
    for (const Cell& cell : row) {
      const char* separator = names.empty() ? "" : ",";
      names.append(separator).append(cell.column);
      placeholders.append(separator).append("?");
    }
    statement_.sql = Concat(InsertVerb(options_.on_conflict), table_, " (", names, ") VALUES (",
                            placeholders, ")");
    if (statement_.Prepare(*db_) != SQLITE_OK) return db_->FailPrepare({statement_.sql, where_});
  }

  sqlite3_reset(statement_.stmt);  // Its result only repeats the previous row's.
  int code = SQLITE_OK;
  for (int pos = 1; const Cell& cell : row) {
    const Value value = cell.value;
    const bool as_null = options_.empty_text_as_null && value.IsText() && value.content().empty();
    code = statement_.BindUnlessBound(pos++, NullIf(as_null, value));
    if (code != SQLITE_OK) break;
  }
  if (code == SQLITE_OK && sqlite3_step(statement_.stmt) == SQLITE_DONE) return kOk;
  return Fail(kErrorWrite, {"Sqlite error message:{%s} !!! Insert failed! sql:{%s}", where_},
              db_->ErrorMessage(), statement_.sql);
}

}  // namespace quendal
