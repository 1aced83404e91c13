// Carrying LINE accounts from one iOS backup to another. No LINE database is opened: the job lists
// the backup items, and the host copies them.

#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "sqlite/Sqlite3Wrapper.h"

namespace quendal {

// Leaves the "update_item" text for the accounts of `selection`: the chat store and the selected
// messages' files of each that both backups hold, and for each that the source holds a "-wal": the
// source's own log of a carried store when that holds data, else an empty one, created in `temp`.
// When only a "-wal" fails, the items before it are left with the code. 1303 when `in` and `out`
// are one backup, 1300 when a store to be carried is not on the disk.
[[nodiscard]] int RestoreIOS2IOSLine(const std::string& in, const std::string& out,
                                     const std::string& temp, const std::string& selection,
                                     char*& result, int& result_len);

// Each appends the "backup_media" and "backup_thumb" of a selection's messages, empty ones too.
// Returns 0, 1302 for a member of the wrong type, or 1315. The connections and `index` are not
// used.
[[nodiscard]] int RestoreLineChat(SQLite3Wrapper* source_db, SQLite3Wrapper* destination_db,
                                  const Json::Value& chat_entries, std::vector<std::string>& paths);
[[nodiscard]] int RestoreLineMessage(SQLite3Wrapper* source_db, SQLite3Wrapper* destination_db,
                                     const Json::Value& message_entries, int index,
                                     std::vector<std::string>& paths);

// Inserts into a chat store's ZUSER those contacts whose mid it lacks, from objects with members
// named after the columns. No key counter is raised. No job calls this.
[[nodiscard]] int RestoreLineUser(SQLite3Wrapper& db, const Json::Value& user_entries);

}  // namespace quendal
