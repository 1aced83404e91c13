#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Whether the table `message`, which must exist, holds anything but the app's placeholder row.
[[nodiscard]] int _CheckMessageTableHasValidRecords(SQLite3Wrapper& source, bool& has_records);

}  // namespace quendal
