// The tables `jid`, `chat_list` and `chat`.

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/StringUtil.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::older_to_android {

struct IosChat {
  std::string jid;
  std::string subject;  // The partner's name, also in a chat with one person.
};

// Sessions by their Z_PK.
using IosChatMap = std::map<int64_t, IosChat>;

// iOS may have several sessions for one contact id. Level 0 holds the first of each, level 1 the
// second, and so on.
using IosChatMapVec = std::vector<IosChatMap>;

// The `jid._id` of each contact id written. All texts that are no contact id share the row under
// the empty key.
using AndroidJidIdMap = StringMap<int64_t>;

// Null for a session that was not kept.
const IosChat* FindChat(const IosChatMapVec& chats, int64_t session_key);

// The "jid" or "subject" of that session; empty when there is no such session or cell.
std::string_view GetValueFromIosChatMapVec(const IosChatMapVec& chats, int64_t session_key,
                                           std::string_view cell);

// Records every session but those of status posts, and writes a `jid` and a `chat_list` row for
// each contact id.
[[nodiscard]] int ConvertChatSession(SQLite3Wrapper& ios, SQLite3Wrapper& android,
                                     IosChatMapVec& chats, AndroidJidIdMap& jid_ids);

// Writes the row of a contact id that has none yet. `jid_table` writes to `jid`.
[[nodiscard]] int InsertAndroidJidRecord(TableWriter& jid_table, std::string_view jid,
                                         AndroidJidIdMap& jid_ids);

// Once the messages are written: completes the `chat_list` rows and writes the `chat` rows.
[[nodiscard]] int UpdateChatRecord(SQLite3Wrapper& android, const IosChatMap& chats,
                                   const AndroidJidIdMap& jid_ids);

// After that: takes the broadcast lists without a message out of `chat_list`.
[[nodiscard]] int DelectInvalidChatRecord(SQLite3Wrapper& android);

}  // namespace quendal::older_to_android
