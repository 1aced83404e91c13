// The one header that a job includes to work with a database.

#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "common/CallForCode.h"
#include "common/Log.h"
#include "sqlite/PreparedQuery.h"
#include "sqlite/Sqlite3Stmt.h"
#include "sqlite/TableWriter.h"
#include "sqlite/Transaction.h"

namespace quendal {

// One connection, used by one thread. It closes itself. Operations marked [[nodiscard]] return the
// library's codes and log a failure in the name of their caller.
class SQLite3Wrapper {
 public:
  enum IfMissing { kCreate, kFail };

  SQLite3Wrapper() = default;
  ~SQLite3Wrapper() { CloseDB(); }

  SQLite3Wrapper(const SQLite3Wrapper&) = delete;
  SQLite3Wrapper& operator=(const SQLite3Wrapper&) = delete;

  // Opens a database to be read, rows in its "-wal" included, without changing it or creating
  // anything beside it. 1300 when it is missing, is no regular file (a pipe, a folder, a device:
  // these opens refuse one and never wait) or cannot be opened; the log calls it `role`, which may
  // be empty.
  [[nodiscard]] int OpenSource(LocatedText file, std::string_view role = "Src");

  // The same for a database whose "-wal" is the file at `wal`, which may lie anywhere: SQLite reads
  // the two together, as it would the pair side by side, and changes neither. Without a `wal`
  // that holds data, this is OpenSource. SQLite passes over a log that is not valid.
  [[nodiscard]] int OpenSourceWithWal(LocatedText file, std::string_view wal,
                                      std::string_view role = "Src");

  // Opens a database to be written. With kCreate a symbolic link at the database's name is removed
  // first, so that nothing is written through it. 1300 when that fails, and when a journal's name
  // beside it holds anything but the database's own log (CheckJournals), which stays as it is.
  [[nodiscard]] int OpenTarget(LocatedText file, IfMissing if_missing = kCreate,
                               std::string_view role = "Dst");

  // The last step on a target. The host copies the main file alone, so nothing may stay in the WAL
  // or in an open transaction: 1301 when something does.
  [[nodiscard]] int Checkpoint(SourceLocation where = SourceLocation::current());

  // Discards an open transaction and finalises the statements left. Returns SQLite's code.
  int CloseDB();

  // One-off queries; see PreparedQuery, which serves those that run per row.
  [[nodiscard]] int ForEachRow(LocatedText sql, auto&& visit) { return ForEachRow(sql, {}, visit); }
  [[nodiscard]] int ForEachRow(LocatedText sql, SqlArguments arguments, auto&& visit) {
    return PreparedQuery(*this, sql).ForEachRow(arguments, visit);
  }
  [[nodiscard]] int FirstRow(LocatedText sql, SqlArguments arguments, auto&& visit) {
    return PreparedQuery(*this, sql).FirstRow(arguments, visit);
  }
  [[nodiscard]] int QueryInt(LocatedText sql, SqlArguments arguments, int64_t& out) {
    return PreparedQuery(*this, sql).QueryInt(arguments, out);
  }

  // Runs one statement that changes the database; see PreparedQuery::Execute.
  [[nodiscard]] int Execute(LocatedText sql, SqlArguments arguments, int failure = kErrorExecute) {
    return PreparedQuery(*this, sql).Execute(arguments, failure);
  }

  // Runs a text of any number of statements without arguments. 1301 for any failure.
  [[nodiscard]] int Execute(LocatedText sql);

  // Runs a list of such texts, a schema for instance, up to the first that fails.
  [[nodiscard]] int ExecuteAll(const auto& texts,
                               SourceLocation where = SourceLocation::current()) {
    for (const auto& sql : texts) RETURN_IF_ERROR(Execute({sql, where}));
    return kOk;
  }

  // Commits what `work` writes if it returns 0 (or nothing), and rolls it back otherwise. Inside an
  // open transaction it joins that one.
  [[nodiscard]] int InTransaction(auto&& work, SourceLocation where = SourceLocation::current()) {
    Transaction transaction(*this, "transaction", where);
    RETURN_IF_ERROR(transaction.Begin());
    RETURN_IF_ERROR(CallForCode(work));
    return transaction.Commit();
  }

  // Inserts one row, filled by `fill(row)`; see TableWriter.
  [[nodiscard]] int Insert(LocatedText table, auto&& fill, InsertOptions options = {}) {
    return TableWriter(*this, table, options).Insert(fill);
  }

  // Inserts a row for each item, filled by `fill(item, row)`, in one transaction. An item whose row
  // is left empty is passed over.
  [[nodiscard]] int InsertAll(LocatedText table, auto&& items, auto&& fill,
                              InsertOptions options = {}) {
    const auto insert_all = [&] {
      TableWriter writer(*this, table, options);
      for (auto&& item : items) {
        RETURN_IF_ERROR(writer.Insert([&](Row& row) { return fill(item, row); }));
      }
      return kOk;
    };
    return InTransaction(insert_all, table.where);
  }

  // Whether there is a table (not a view) of that name, or a column in it. Both answer false, with
  // a warning, when the database cannot be read.
  bool CheckTableExistFromDb(LocatedText table);
  bool CheckColumnExistFromDb(LocatedText table, std::string_view column);

  // Holds for the statements prepared from here on, until the connection is opened again.
  void SetTextRule(TextRule rule) { text_rule_ = rule; }
  TextRule text_rule() const { return text_rule_; }

  bool IsOpen() const { return db != nullptr; }
  bool IsInTransaction() const { return IsOpen() && sqlite3_get_autocommit(db) == 0; }
  int ChangedRows() const { return sqlite3_changes(db); }  // By the last statement.
  // SQLite's text of the last failure, but for a full disk, which SQLite may tell as an I/O error
  // alone, as when it cannot make room for a log's index: that reads as the full disk it is.
  const char* ErrorMessage() const;

  // Bare statements, for a caller that tests their `rc` and logs by itself.
  SQLite3Stmt GetDBStmt(const std::string& sql);
  SQLite3Stmt GetInsertStmt(const std::string& table, const Row& row, bool or_ignore);

  // The rows of a table that meet `where` (all when it is empty); 0 when they cannot be counted.
  uint64_t GetRowCountOfTable(const std::string& table, const std::string& where);

  sqlite3* db = nullptr;
  int rc = SQLITE_OK;
  SQLite3Stmt::OpenTime open_time;
  std::string path;

 private:
  friend class PositionalWriter;
  friend class PreparedQuery;
  friend class TableWriter;

  int Open(LocatedText file, std::string_view parameters, int flags, std::string_view role);
  int OpenInExclusiveMode(LocatedText file, std::string_view parameters, std::string_view role);
  int FailPrepare(LocatedText sql) const;
  int FailExecute(int code, LocatedText sql) const;

  TextRule text_rule_ = TextRule::kAsGiven;
};

}  // namespace quendal
