// What the older converter reads of the Android database before the messages.

#pragma once

#include <string>
#include <vector>

#include "whatsapp/older/to_ios/AnCurrentFillers.h"

namespace quendal {

// Opens the message database below the model's `android_folder` for reading. 1308 or 1300.
[[nodiscard]] int OpenAnDatabase(SQLite3Wrapper& db);

// Whether the history is in `messages`. A database may have that table, empty, beside `message`.
[[nodiscard]] int HasOlderLayout(SQLite3Wrapper& db, bool& is_older);

// Fills the model's groups from the participant tables of both layouts.
[[nodiscard]] int GetAnGroups(SQLite3Wrapper& db);

// Adds the rows of a query with `gjid`, `jid` and `admin` to the model's groups and contacts.
[[nodiscard]] int GetAnGroupParticipants(SQLite3Wrapper& db, LocatedText sql);

// The chats that have a sort time, without messages, the shortest JID first.
[[nodiscard]] int GetAnChats(SQLite3Wrapper& db, std::vector<MChatInfo>& chats);

// All rows of `jid`, and those of users only.
[[nodiscard]] int GetAnJids(SQLite3Wrapper& db, AnJidMap& jids);
[[nodiscard]] int GetAnJidMap(SQLite3Wrapper& db, AnJidMap& jids);

// Saves the thumbnails of the older and of the current layout as files named by their position in
// the table, and enters them in the model.
[[nodiscard]] int GetAnMessagesThumb(SQLite3Wrapper& db);
[[nodiscard]] int GetAnMessagesThumb(SQLite3Wrapper& db, const AnJidMap& chat_jids);

// Sets the model's own contact from the app's preferences; 1308 when they cannot be read. The
// converter itself does not call it, so its own contact has no JID.
[[nodiscard]] int GetAnLogUser();

}  // namespace quendal
