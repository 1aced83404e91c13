#pragma once

#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::older_to_android {

// Writes the labels of WhatsApp Business and the chats that carry them. What cannot be read of them
// is logged and left out; only a failed write gives a code.
[[nodiscard]] int ConvertLabels(SQLite3Wrapper& ios, SQLite3Wrapper& android,
                                std::string_view backup_folder);

}  // namespace quendal::older_to_android
