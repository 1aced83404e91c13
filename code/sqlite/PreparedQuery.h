#pragma once

#include <initializer_list>
#include <optional>
#include <span>

#include "common/CallForCode.h"
#include "common/Log.h"
#include "sqlite/ResultRow.h"
#include "sqlite/Sqlite3Stmt.h"

namespace quendal {

class SQLite3Wrapper;

// The values for a statement's question marks, in order. Outside text enters SQL only this way.
using SqlArguments = std::initializer_list<Value>;

// A statement that is prepared at its first use and then run any number of times. Failures are
// logged in the name of the function that made it, and come back as 1304 (prepare), 1305 (bind) or
// the code given below. A visitor takes a `const ResultRow&` and returns nothing, or a code that
// ends the walk unless it is 0.
class PreparedQuery {
 public:
  // What may be missing from the database without making the read fail. Whatever else stops the
  // statement from being prepared (a typo, a damaged file) fails it as a required read: 1304.
  enum Tables {
    kRequired,
    kOptional,         // Not every version of the app has the table; without it, no rows.
    kOptionalColumns,  // Nor every column of it, and a read without them changes nothing: no rows.
  };

  // The connection need not be open yet.
  PreparedQuery(SQLite3Wrapper& db, LocatedText sql, Tables tables = kRequired)
      : db_(&db), statement_(std::string(sql.text)), where_(sql.where), tables_(tables) {}

  // Whether the statement can be prepared. Only the first use tries, and logs.
  bool IsAvailable() { return Prepare() == kOk && statement_.stmt != nullptr; }

  const std::string& sql() const { return statement_.sql; }

  // Visits every row. 1307 when reading fails.
  [[nodiscard]] int ForEachRow(SqlArguments arguments, auto&& visit) {
    return Walk(arguments, visit, /*all=*/true);
  }

  // Visits the first row, if there is one. 1307 when reading fails.
  [[nodiscard]] int FirstRow(SqlArguments arguments, auto&& visit) {
    return Walk(arguments, visit, /*all=*/false);
  }

  // The first column of the first row; 0 without a row.
  [[nodiscard]] int QueryInt(SqlArguments arguments, int64_t& out);

  // Runs a statement that changes the database. `failure` is the code when that fails. It binds
  // the values as they are, and a number or NULL that the run before bound at the same place is
  // not bound again.
  [[nodiscard]] int Execute(SqlArguments arguments, int failure = kErrorExecute);
  // The same, for values whose number the program decides.
  [[nodiscard]] int Execute(std::span<const Value> arguments, int failure = kErrorExecute);

 private:
  // Ends a run however it is left, so that no statement keeps a lock or a commit waiting.
  struct ResetOnExit {
    ~ResetOnExit() { sqlite3_reset(statement.stmt); }
    SQLite3Stmt& statement;
  };

  int Walk(SqlArguments arguments, auto& visit, bool all) {
    RETURN_IF_ERROR(Start(arguments));
    const ResetOnExit reset{statement_};
    while (Step() == SQLITE_ROW) {
      RETURN_IF_ERROR(CallForCode(visit, std::as_const(row_)));
      if (!all) return kOk;
    }
    return statement_.rc == SQLITE_DONE ? kOk : FailQuery();
  }

  int Prepare();
  // A visitor may change the very text that was looked up, so a walk binds copies; a statement that
  // is run to its end within one call binds the caller's values as they are.
  int Start(SqlArguments arguments) {
    return Start(std::span(arguments.begin(), arguments.size()), SQLITE_TRANSIENT);
  }
  int Start(std::span<const Value> arguments, sqlite3_destructor_type destructor);
  int Step();
  int FailQuery() const;

  SQLite3Wrapper* db_;
  SQLite3Stmt statement_;
  ResultRow row_;
  SourceLocation where_;
  Tables tables_;
  std::optional<int> prepare_code_;
  bool absent_ = false;             // An optional table or column is not there.
  bool is_bound_as_given_ = false;  // The last run bound the caller's values without copying them.

  bool IsTolerated(int rc) const;
};

}  // namespace quendal
