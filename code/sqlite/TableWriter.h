#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/CallForCode.h"
#include "common/Log.h"
#include "sqlite/Row.h"
#include "sqlite/Sqlite3Stmt.h"

namespace quendal {

class SQLite3Wrapper;

// What happens to a row that breaks a constraint.
enum class OnConflict { kFail, kIgnore, kReplace };

struct InsertOptions {
  OnConflict on_conflict = OnConflict::kFail;
  bool empty_text_as_null = true;
};

// Inserts rows into one table, in whatever transaction is open:
//
//   TableWriter chats(db, "ZWACHATSESSION");
//   RETURN_IF_ERROR(chats.Insert([&](Row& row) { row.Set("ZCONTACTJID", chat.jid); }));
//
// Rows may differ in the columns they set; a column that a row does not set takes the table's
// default. Each set of columns is prepared once. Failures are logged in the name of the function
// that made the writer, and come back as 1304 (prepare) or 1306 (write).
class TableWriter {
 public:
  // The connection need not be open yet. `table` is the program's own text, never outside input.
  TableWriter(SQLite3Wrapper& db, LocatedText table, InsertOptions options = {})
      : db_(&db), table_(table.text), where_(table.where), options_(options) {}

  // Inserts what `fill` sets in an empty row; a row left empty is not inserted. `fill` returns
  // nothing, or a code that, unless it is 0, is passed on instead.
  [[nodiscard]] int Insert(auto&& fill) {
    stored_ = false;
    row_.Clear();
    RETURN_IF_ERROR(CallForCode(fill, row_));
    return Write();
  }

  // Whether the last Insert added a row, and that row's id (0 when it added none).
  bool stored() const { return stored_; }
  int64_t row_id() const { return stored_ ? row_id_ : 0; }

 private:
  struct Prepared {
    std::vector<int> positions;
    SQLite3Stmt statement;
  };

  int Write();
  Prepared& PreparedForRow();

  SQLite3Wrapper* db_;
  std::string table_;
  SourceLocation where_;
  InsertOptions options_;
  Row row_;
  std::unordered_map<std::string, Prepared> by_shape_;
  std::pair<const std::string, Prepared>* last_ = nullptr;  // Of by_shape_, the last row's.
  bool stored_ = false;
  int64_t row_id_ = 0;
};

// What an INSERT statement that treats a conflict so begins with, up to the table's name.
std::string_view InsertVerb(OnConflict on_conflict);

// The INSERT statement for the columns that `row` sets, in byte order of their names.
std::string InsertSql(std::string_view table, const Row& row, OnConflict on_conflict);

// A table or column name that was read from a file, made safe to stand in SQL.
std::string QuoteIdentifier(std::string_view name);

}  // namespace quendal
