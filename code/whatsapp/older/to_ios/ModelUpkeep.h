// What the steps of the older converter ask of gWhatsAppData.

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

void ClearAllData();

void RestoreProgressingAnToIos(double total, double current);
inline void ReportPercentAnToIos(double percent) {
  RestoreProgressingAnToIos(/*total=*/100, percent);
}

// The position, from 1, in `group_list` and in `chats`. One past the end, with a warning, for a JID
// that is not there.
int64_t JidToGroupId(std::string_view jid);
int64_t JidToChatId(std::string_view jid);

// The chat's subject or, in place of none, its number.
std::string GetChatSubject(const MChatInfo& chat);

// The key of a chat's session; 0 when it has none.
int64_t SessionKeyOf(std::string_view jid);

// The messages of the batch, chat after chat.
struct BatchMessage {
  const MChatInfo& chat;
  MMessageInfo& message;
};
std::vector<BatchMessage> MessagesOfBatch();
uint64_t GetMessageSize();

}  // namespace quendal
