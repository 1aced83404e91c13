// The `message` table.

#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

}  // namespace

void WhatsappStandardAndroid::FillMessage(const WAMessage& message, Row& row) {
  row.Set("_id", message.new_id);
  row.Set("chat_row_id", message.chat_row_id);
  row.Set("from_me", message.from_me);
  row.Set("key_id", message.key_id);  // May be empty, but not NULL.
  row.Set("sender_jid_row_id", message.sender_jid_row_id);
  row.Set("status", message.status);
  row.Set("broadcast", message.broadcast);
  row.Set("recipient_count", message.recipient_count);
  row.Set("participant_hash", message.participant_hash);
  row.Set("origination_flags", message.origination_flags);
  row.Set("origin", message.origin);
  row.Set("timestamp", message.timestamp);
  row.Set("received_timestamp", message.received_timestamp);
  row.Set("receipt_server_timestamp", message.receipt_server_timestamp);
  row.Set("message_type", message.message_type);
  row.Set("text_data", NullIfEmpty(message.text_data));
  row.Set("starred", message.starred);
  row.Set("lookup_tables", message.lookup_tables);
  row.Set("message_add_on_flags", message.message_add_on_flags);
  row.Set("view_mode", message.view_mode);
  row.Set("sort_id", message.sort_id);
}

MergeDataMangerToAndroid::MergeDataMangerToAndroid(AndroidData& data)
    : data_(data),
      backup_(data.backup_db_),
      transfer_(data.transfer_db_),
      messages_(transfer_, "message", {.empty_text_as_null = false}),
      side_tables_(SideTableCopier::ForAllTables(data)) {}

int MergeDataMangerToAndroid::MergeMsgInfo(const WAChat& chat) {
  if (chat.old_ids.empty() || data_.messages_.empty()) return kOk;
  RETURN_IF_ERROR(LogIfFailed(MergeMsg(), "Merge msg failed!!!"));
  for (SideTableCopier& table : side_tables_) RETURN_IF_ERROR(table.CopyRowsOfMessages());
  ClearMessageData();
  return kOk;
}

// Every message is in the table before its side rows are written.
int MergeDataMangerToAndroid::MergeMsg() {
  for (const WAMessage& message : data_.messages_) {
    RETURN_IF_ERROR(messages_.Add([&](Row& row) { FillMessage(message, row); }));
  }
  return messages_.Flush();
}

}  // namespace quendal
