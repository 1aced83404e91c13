#pragma once

#include <string>

namespace quendal::bench {

// How the target of a copy is set up.
inline constexpr char kFastTarget[] = "PRAGMA journal_mode = WAL; PRAGMA synchronous = OFF";

// The yardstick of all jobs: SQLite itself copies every row of `database` into the fresh file
// `copy`, which gets the same tables and indexes but no triggers. Returns a code.
[[nodiscard]] int CopyRows(const std::string& database, const std::string& copy);

}  // namespace quendal::bench
