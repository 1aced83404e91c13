// The chat sessions, groups and group members of the older converter.

#pragma once

#include <cstdint>

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

int GetIOSSessionType(const MChatInfo& chat);

// Writes a session for each chat of the batch that is new, and gives every chat its session's key
// as `chat_row_id`. A chat that is unfit for a session is logged and taken out of the batch.
[[nodiscard]] int GenerateIOSChatSessionDatabase(SQLite3Wrapper& db);

// Gives a store without sessions the one that a fresh app has.
[[nodiscard]] int NoMsgToSetIosDatabase(SQLite3Wrapper& db);

// Numbers the memberships that the model has, and counts them. The numbers become the rows' keys.
void GetGroupMemberIdMap();
int64_t GetGroupMemberSize();

// After the last batch: the rows of the groups that have a session.
[[nodiscard]] int GenerateIOSGroupInfoDatabase(SQLite3Wrapper& db);
[[nodiscard]] int GenerateIOSGroupMemberDatabase(SQLite3Wrapper& db);

}  // namespace quendal
