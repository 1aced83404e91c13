// The log lines that the steps of the merge have in common.

#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::WhatsappStandardAndroid {

// Runs `work` between an "Enter" line and, if it succeeds, an "End" line.
[[nodiscard]] int Logged(auto&& work, SourceLocation where = SourceLocation::current()) {
  LogAt(kLogError, {"Enter", where});
  RETURN_IF_ERROR(work());
  LogAt(kLogError, {"End", where});
  return kOk;
}

// 1304 unless `query` can be prepared on its `db`. The log then says `what` was searched for.
[[nodiscard]] inline int PrepareSearch(SQLite3Wrapper& db, PreparedQuery& query, LocatedText what) {
  if (query.IsAvailable()) return kOk;
  return Fail(kErrorPrepare, {"Sqlite error message:{%s} !!! Search %s Failed:{%s}", what.where},
              db.ErrorMessage(), what.text, query.sql());
}

// Prepares a query in that way and visits every row.
[[nodiscard]] int Search(SQLite3Wrapper& db, LocatedText what, LocatedText sql, auto&& visit) {
  PreparedQuery query(db, sql);
  RETURN_IF_ERROR(PrepareSearch(db, query, what));
  return query.ForEachRow({}, visit);
}

}  // namespace quendal::WhatsappStandardAndroid
