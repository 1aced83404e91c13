#pragma once

#include "job/LeftOut.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// The last pass over a converted iOS chat database. Deletes the text messages without a text, and
// what belongs to them; then ties each chat to its message with the highest key (ZLASTMESSAGE, 0
// without one, and that message's ZLASTSESSION) and gives it the date of its latest. 1301 when any
// of it fails, and then none of it is done.
[[nodiscard]] int CleanUpChatStore(SQLite3Wrapper& db, LeftOut& left_out);

}  // namespace quendal
