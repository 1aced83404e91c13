// The list of chats.

#include "job/StepRunner.h"
#include "whatsapp/android/writer/WhatsappAnConvertAlgorithm.h"

namespace quendal {

int WhatsappAnConvertAlgorithm::ConvertChat() {
  _UpdateLastMsgIdOfChat();
  return StepRunner(progress_).Run([&] { return _ConvertChatForAnChat(); }, "Convert Chat failed.");
}

void WhatsappAnConvertAlgorithm::_UpdateLastMsgIdOfChat() {
  for (const auto& [jid, chat] : model_.chats_) {
    const auto last = last_messages_.find(chat->chat_id);
    if (last == last_messages_.end()) continue;
    chat->last_message_id = last->second.id;
    chat->last_message_time = last->second.timestamp;
  }
}

int WhatsappAnConvertAlgorithm::_ConvertChatForAnChat() {
  return db_.InsertAll("chat", model_.chats_, [&](const auto& entry, Row& row) {
    const WhatsappChat& chat = *entry.second;
    if (chat.hidden != 0) return;
    row.Set("_id", chat.chat_id);
    row.Set("jid_row_id", jids_.Find(chat.jid));
    row.Set("hidden", 0);
    row.Set("subject", chat.name);
    row.Set("display_message_row_id", chat.last_message_id);
    row.Set("last_message_row_id", chat.last_message_id);
    row.Set("last_read_receipt_sent_message_row_id", chat.last_message_id);
    row.Set("sort_timestamp", chat.last_message_time);
  });
}

int WhatsappAnConvertAlgorithm::_ConvertChatForAnChatList() {
  return db_.InsertAll("chat_list", model_.chats_, [](const auto& entry, Row& row) {
    const WhatsappChat& chat = *entry.second;
    row.Set("_id", chat.chat_id);
    row.Set("key_remote_jid", chat.jid);
    row.Set("message_table_id", chat.last_message_id);
    row.Set("subject", chat.name);
    row.Set("last_message_table_id", chat.last_message_id);
    row.Set("last_read_message_table_id", chat.last_message_id);
    row.Set("sort_timestamp", chat.last_message_time);
  });
}

// Broadcast lists without a message.
int WhatsappAnConvertAlgorithm::DeleteInvalidChatRecord() {
  return db_.Execute("DELETE FROM chat_list WHERE key_remote_jid LIKE ? AND message_table_id = 0",
                     {Concat("%@", kJidServerBroadcast, "%")});
}

}  // namespace quendal
