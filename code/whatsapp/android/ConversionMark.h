// How a merge tells a finished conversion from what a stopped or killed one left under its name.

#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// A conversion's last write into its msgstore.db: a row of `props`, whose keys the app looks up one
// by one, so that it passes over one that it does not know. 1301 when it cannot be written.
[[nodiscard]] int MarkFinishedConversion(SQLite3Wrapper& db);

// Whether that row is there. A database without `props` has none.
[[nodiscard]] int HasFinishedConversionMark(SQLite3Wrapper& db, bool& has_mark);

}  // namespace quendal
