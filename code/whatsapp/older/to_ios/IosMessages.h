#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Writes the messages of the batch and gives each its `message_pk`. Their chats have their sessions
// by now, and their media items their keys. The Android database tells which group calls had video.
[[nodiscard]] int GenerateIOSMessageDatabase(SQLite3Wrapper& android_db, SQLite3Wrapper& db);

}  // namespace quendal
