#pragma once

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Writes the model's `chats` into the chat database, which the first batch replaces with a new one.
// Only WhatsApp Business gets store metadata; writing it clears `metadata_pending`.
[[nodiscard]] int GenerateIosDatabase(SQLite3Wrapper& android_db, bool first_batch,
                                      bool& metadata_pending, bool business);

}  // namespace quendal
