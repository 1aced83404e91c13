#include "sqlite/Transaction.h"

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

Transaction::~Transaction() {
  // After a full disk or an I/O error SQLite may have rolled back by itself.
  if (open_ && db_.IsInTransaction()) sqlite3_exec(db_.db, "ROLLBACK", nullptr, nullptr, nullptr);
}

int Transaction::Begin() {
  if (db_.IsInTransaction()) return kOk;
  RETURN_IF_ERROR(Run("BEGIN", "Begin"));
  open_ = true;
  return kOk;
}

int Transaction::Commit() {
  if (!open_) return kOk;
  RETURN_IF_ERROR(Run("COMMIT", "Commit"));
  open_ = false;
  return kOk;
}

int Transaction::Run(const char* sql, std::string_view verb) {
  db_.rc = sqlite3_exec(db_.db, sql, nullptr, nullptr, nullptr);
  if (db_.rc == SQLITE_OK) return kOk;
  return Fail(kErrorExecute, {"Sqlite error message:{%s} !!! %s %s failed in %s", where_},
              db_.ErrorMessage(), verb, kind_, FunctionName(where_));
}

}  // namespace quendal
