/*
 * Answers lookups against the global model that the conversion steps share: JIDs become positions
 * from 1 or session keys, chats get a subject, and the messages come out as one flat list. The
 * lookups change nothing in the model. The flat list refers into it instead of holding copies, so
 * the model must outlive the list.
 */
#include "whatsapp/older/to_ios/ModelUpkeep.h"

#include <algorithm>

#include "whatsapp/ios/ColumnRules.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/OlderFrame.h"

namespace quendal {

void ClearAllData() { gWhatsAppData = {}; }

void RestoreProgressingAnToIos(double total, double current) {
  ReportOlderProgress(gWhatsAppData.progress, total, current);
}

int64_t JidToGroupId(std::string_view jid) {
  // A group that is in the map but has no position in the list yet counts as missing. With 3
  // groups in the list, the fallback is 4.
  const auto group = gWhatsAppData.groups.find(jid);
  if (group != gWhatsAppData.groups.end() && group->second.list_position > 0) {
    return group->second.list_position;
  }
  Log(kLogWarning, "%s: Group not found for jid(%s)", __func__, jid);
  return std::ssize(gWhatsAppData.group_list) + 1;
}

int64_t JidToChatId(std::string_view jid) {
  const std::vector<MChatInfo>& chats = gWhatsAppData.chats;
  const auto chat = std::ranges::find(chats, jid, &MChatInfo::jid);
  if (chat == chats.end()) Log(kLogWarning, "%s: Chat not found for jid(%s)", __func__, jid);
  // A miss leaves the iterator at the end, so with 5 chats the result is 6.
  return chat - chats.begin() + 1;
}

std::string GetChatSubject(const MChatInfo& chat) {
  const std::string_view subject = PartnerName(chat.jid, chat.subject);
  return std::string(subject.empty() ? ContactNameOf(chat.jid) : subject);
}

int64_t SessionKeyOf(std::string_view jid) {
  const auto key = gWhatsAppData.session_keys.find(jid);
  return key != gWhatsAppData.session_keys.end() ? key->second : 0;
}

// Adding or removing chats or messages can leave these references dangling, so finish with a batch
// before changing the vectors.
std::vector<BatchMessage> MessagesOfBatch() {
  std::vector<BatchMessage> batch;
  batch.reserve(GetMessageSize());
  for (MChatInfo& chat : gWhatsAppData.chats) {
    for (MMessageInfo& message : chat.messages) batch.push_back({chat, message});
  }
  return batch;
}

uint64_t GetMessageSize() {
  uint64_t count = 0;
  for (const MChatInfo& chat : gWhatsAppData.chats) count += chat.messages.size();
  return count;
}

}  // namespace quendal
