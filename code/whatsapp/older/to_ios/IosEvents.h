// How each kind of message of the older model appears in ZWAMESSAGE.

#pragma once

#include <cstdint>
#include <string_view>

#include "sqlite/Row.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

// ZMESSAGETYPE, ZGROUPEVENTTYPE and ZFLAGS.
int GetIOSMessageType(const MMessageInfo& message);
int GetIOSMessageGroupEventType(const MMessageInfo& message);
int64_t GetIosMessageFlags(const MMessageInfo& message);

// Sets ZGROUPMEMBER. False when that is no known member of the chat.
bool SetGroupMember(Row& row, const MChatInfo& chat, std::string_view member_jid);

// Sets who did what to whom, from which the app words an event. False, with the row untouched, for
// a message that is to be written like a text.
bool UpdateIOSMsgEvent(Row& row, const MChatInfo& chat, const MMessageInfo& message);

}  // namespace quendal
