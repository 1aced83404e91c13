// The companions of the restorers: links between rows, lookups and key counters. No job calls them,
// and they open no transaction. A statement that cannot be prepared gives 1304, a failed lookup
// 1307.

#pragma once

#include <json/value.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Each sets one column of the row with the last key; there need be no such row. A failed write
// gives 1306.
[[nodiscard]] int UpdateLastMessage(SQLite3Wrapper& db, int64_t message_pk,
                                    int64_t chat_session_pk);
[[nodiscard]] int UpdateMessageInfo(SQLite3Wrapper& db, int64_t message_info_pk,
                                    int64_t message_pk);
// Does nothing for a `group_info_pk` of 0.
[[nodiscard]] int UpdateGroupInfo(SQLite3Wrapper& db, int64_t group_info_pk,
                                  int64_t chat_session_pk);

// The same, but a failed write gives 1309.
[[nodiscard]] int ResetRemoveChatSession(SQLite3Wrapper& db, int64_t chat_session_pk);
[[nodiscard]] int UpdateMediaMessage(SQLite3Wrapper& db, int64_t message_pk, int64_t media_item_pk);

// Runs the caller's own statement. 1309 when it fails or yields a row.
[[nodiscard]] int UpdateTableInfo(SQLite3Wrapper& db, std::string_view sql);

// Set the key counters of the restored tables to their largest keys, even where that lowers them.
// A failed write gives 1309.
[[nodiscard]] int UpdateWhatsAppTable(SQLite3Wrapper& db);
[[nodiscard]] int UpdateWhatsAppContactTable(SQLite3Wrapper& db);

// Whether the JID has a profile picture; false after any failure.
bool ImgExistCheck(SQLite3Wrapper& db, std::string_view jid);

// Leaves `member_pk` alone when the chat has no such member.
[[nodiscard]] int GetGroupMemberId(SQLite3Wrapper& db, std::string_view member_jid,
                                   int64_t chat_session_pk, int64_t& member_pk);

// The one value of a query; 0 for NULL and without a row.
[[nodiscard]] int GetTableCount(SQLite3Wrapper& db, std::string_view sql, int64_t& value);

// For each of the two pairs of keys whose name in `item` is not empty, appends {name: value}.
void PackageMediaPath(Json::Value& out, const Json::Value& item, std::string_view name_key_1,
                      std::string_view name_key_2, std::string_view value_key_1,
                      std::string_view value_key_2);

}  // namespace quendal
