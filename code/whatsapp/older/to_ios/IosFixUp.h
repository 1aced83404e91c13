#pragma once

#include <cstdint>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// The last step on the chat database. In one transaction it sets each session's message count and
// last message, and the key counters; then it leaves the database whole in its one file.
[[nodiscard]] int UptdateIOSWhatsAppTable(bool business);

// Links a session and its last message, 0 for none, both ways.
[[nodiscard]] int UpdateChatSession(SQLite3Wrapper& db, int64_t session_key,
                                    int64_t last_message_key, int64_t message_count);

}  // namespace quendal
