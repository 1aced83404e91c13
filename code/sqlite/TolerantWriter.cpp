#include "sqlite/TolerantWriter.h"

namespace quendal {

void TolerantWriter::WarnIfRefused(SourceLocation where) const {
  if (!refused()) return;
  LogAt(kLogWarning, {"Sqlite insert failed, error message: %s\nsql:{%s}", where},
        db_.ErrorMessage(), InsertSql(table_, row_, OnConflict::kFail));
}

int TolerantWriter::Write() {
  row_id_ = 0;
  auto& [positions, statement] = by_shape_[row_.shape()];
  if (statement.stmt == nullptr) {
    positions = row_.SortedPositions();
    statement = db_.GetInsertStmt(table_, row_, /*or_ignore=*/false);
    if (statement.stmt == nullptr) return FailIn(kErrorPrepare, "Prepare", statement);
  }

  int parameter = 0;
  for (const int position : positions) {
    if (statement.Bind(++parameter, row_.at(position), SQLITE_STATIC) != SQLITE_OK) {
      return kErrorBind;
    }
  }
  const bool done = sqlite3_step(statement.stmt) == SQLITE_DONE;
  sqlite3_reset(statement.stmt);
  if (!done) return WasRefused(db_) ? kOk : FailIn(kErrorWrite, "Insert", statement);

  // The schema may drop a row without an error, and the last id is then another row's.
  if (db_.ChangedRows() > 0) row_id_ = sqlite3_last_insert_rowid(db_.db);
  return kOk;
}

int TolerantWriter::FailIn(int code, std::string_view verb, const SQLite3Stmt& statement) const {
  return Fail(code, {"Sqlite error message:{%s} !!! %s failed, sql:{%s}", where_},
              db_.ErrorMessage(), verb, statement.sql);
}

bool WasRefused(const SQLite3Wrapper& db) {
  // A constraint may also answer with ROLLBACK, which takes all the earlier rows with it.
  return db.IsInTransaction() && sqlite3_errcode(db.db) == SQLITE_CONSTRAINT;
}

}  // namespace quendal
