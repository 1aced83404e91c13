// The call history that the iOS app keeps beside its chat database, as a keyed archive.

#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// The `jid._id` of a contact id; 0 when it has none.
using JidRowIdOf = std::function<int64_t(const std::string& jid)>;

// Writes the archive's calls, from its last to its first, into the call log that both Android
// layouts have. Leaves out participants without a row, and calls that are malformed or whose first
// participant is such a one; one warning counts these calls. 1308 when nothing is at `path`; any
// other file holds no calls.
[[nodiscard]] int ImportCallLogPlist(const std::string& path, const JidRowIdOf& row_id_of,
                                     SQLite3Wrapper& android);

}  // namespace quendal
