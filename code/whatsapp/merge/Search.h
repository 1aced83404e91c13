// Queries whose failure the log names by what they were to find.

#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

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

}  // namespace quendal
