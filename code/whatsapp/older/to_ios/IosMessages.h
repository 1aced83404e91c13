#pragma once

#include "sqlite/Sqlite3Wrapper.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

// Writes the messages of the batch and gives each its `message_pk`. Their chats have their sessions
// by now, and their media items their keys. The Android database tells which group calls had video.
[[nodiscard]] int GenerateIOSMessageDatabase(SQLite3Wrapper& android_db, SQLite3Wrapper& db);

// The columns of every message, save ZLASTSESSION: which is a chat's last is known only at the end.
void UpdateIOSMsgCommonInfo(Row& row, const MChatInfo& chat, const MMessageInfo& message);

// The further columns of a message that is no event.
void UpdateIOSMsgTextMedia(Row& row, const MChatInfo& chat, const MMessageInfo& message);

}  // namespace quendal
