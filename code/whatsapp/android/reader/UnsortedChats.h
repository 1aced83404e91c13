// Chats that the app keeps without a sort time. The conversions to iOS read only chats that have
// one, so such a chat's messages are counted under their own reason, which names the cause.

#pragma once

#include <string>

#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

inline constexpr char kOfChatWithoutSortTime[] = "messages of chats without a sort time";

// The contact ids of the chats whose `sort_timestamp` is NULL. Returns 0 or the query's code.
[[nodiscard]] int ReadChatsWithoutSortTime(SQLite3Wrapper& source, StringSet& jids);

}  // namespace quendal
