// The list of chats.

#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"
#include "whatsapp/merge/android/StepLog.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

constexpr char kUpdateChat[] =
    "UPDATE chat SET display_message_row_id = ?,last_message_row_id = ?,"
    "last_read_receipt_sent_message_row_id = ?,sort_timestamp = ? WHERE _id = ?";

constexpr char kUpdateChatList[] =
    "UPDATE chat_list SET message_table_id = ?,last_message_table_id = ?,"
    "last_read_message_table_id = ?,sort_timestamp = ? WHERE _id = ?";

void FillChat(const WAChat& chat, Row& row) {
  row.Set("_id", chat.new_id);
  row.Set("jid_row_id", chat.jid_row_id);
  row.Set("hidden", 0);
  row.Set("subject", chat.subject);
  row.Set("created_timestamp", chat.created_timestamp);
  row.Set("sort_timestamp", chat.sort_timestamp);
  row.Set("display_message_row_id", chat.last_message_row_id);
  row.Set("last_message_row_id", chat.last_message_row_id);
  row.Set("last_read_receipt_sent_message_row_id", chat.last_message_row_id);
}

// Runs either of the two statements above.
int UpdateChatInfo(PreparedQuery& update, const WAChat& chat) {
  const int64_t last = chat.last_message_row_id;
  return update.Execute({last, last, last, chat.sort_timestamp, chat.new_id}, kErrorQuery);
}

}  // namespace

int MergeDataMangerToAndroid::MergeChat() {
  TableWriter chats(transfer_, "chat");
  PreparedQuery update_chat(transfer_, kUpdateChat);
  PreparedQuery update_list(transfer_, kUpdateChatList);
  const auto write = [&](const WAChat& chat) {
    if (chat.is_new) return chats.Insert([&](Row& row) { FillChat(chat, row); });
    // A chat that gains no message stays as it was, so that a second run changes nothing.
    if (!chat.has_copies) return kOk;
    RETURN_IF_ERROR(LogIfFailed(UpdateChatInfo(update_chat, chat), "Update chat info failed!"));
    return LogIfFailed(UpdateChatInfo(update_list, chat), "Update chat_list info failed!");
  };
  return Logged([&] {
    for (const auto& [jid, chat] : data_.chats_) RETURN_IF_ERROR(write(chat));
    return kOk;
  });
}

}  // namespace quendal
