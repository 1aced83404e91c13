#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::older_to_android {

// Makes an empty database a message database of the older Android layout, with the placeholder
// that the app keeps as message 1. Stops at the first statement that fails, with 1301.
[[nodiscard]] int CreateOlderLayout(SQLite3Wrapper& android);

}  // namespace quendal::older_to_android
