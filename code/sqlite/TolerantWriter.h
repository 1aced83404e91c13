#pragma once

#include <string>
#include <vector>

#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// A TableWriter for a database whose constraints and triggers are somebody else's: a row that they
// refuse is no failure, and the caller decides what to say about it. OnConflict::kIgnore would not
// do, since it misses a trigger's RAISE and overrides the conflict rules inside triggers.
//
// Use it inside a transaction. An empty text is stored as it is.
class TolerantWriter {
 public:
  TolerantWriter(SQLite3Wrapper& db, LocatedText table)
      : db_(db), table_(table.text), where_(table.where) {}

  // Inserts what `fill` sets in an empty row. Returns 0, 1304, 1305 or 1306.
  [[nodiscard]] int Insert(auto&& fill) {
    row_.Clear();
    fill(row_);
    return Write();
  }

  // Of the last Insert; the id is 0 for a refused row.
  int64_t row_id() const { return row_id_; }
  bool refused() const { return row_id_ == 0; }

  // Logs the reason for a refusal. Call it before the connection runs anything else.
  void WarnIfRefused(SourceLocation where = SourceLocation::current()) const;

 private:
  struct Prepared {
    std::vector<int> positions;
    SQLite3Stmt statement;
  };

  int Write();
  int FailIn(int code, std::string_view verb, const SQLite3Stmt& statement) const;

  SQLite3Wrapper& db_;
  std::string table_;
  SourceLocation where_;
  Row row_;
  StringMap<Prepared> by_shape_;
  int64_t row_id_ = 0;
};

// Whether the connection's last statement was refused by a constraint, at no cost to the open
// transaction.
bool WasRefused(const SQLite3Wrapper& db);

}  // namespace quendal
