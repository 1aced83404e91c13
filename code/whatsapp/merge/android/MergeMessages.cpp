// The `message` table.

#include "whatsapp/merge/android/MergeDataMangerToAndroid.h"

namespace quendal {
namespace {

using namespace WhatsappStandardAndroid;

}  // namespace

// The message writer is bound to the transfer database alone. The side-table copiers are made once
// here and used again for each chat.
MergeDataMangerToAndroid::MergeDataMangerToAndroid(AndroidData& data)
    : data_(data),
      backup_(data.backup_db_),
      transfer_(data.transfer_db_),
      messages_(transfer_, "message", {.empty_text_as_null = false}),
      side_tables_(SideTableCopier::ForAllTables(data)) {}

int MergeDataMangerToAndroid::MergeMsgInfo(const WAChat& chat) {
  // Without an old id the chat has nothing from the backup, and without loaded messages there is
  // no row to write or follow up.
  if (chat.old_ids.empty() || data_.messages_.empty()) return kOk;
  RETURN_IF_ERROR(LogIfFailed(MergeMsg(), "Merge msg failed!!!"));
  for (SideTableCopier& table : side_tables_) RETURN_IF_ERROR(table.CopyRowsOfMessages());
  // MergeMsg writes whatever is loaded, so messages left here would be written again with the next
  // chat. After a failure above they stay loaded.
  ClearMessageData();
  return kOk;
}

// Every message is in the table before its side rows are written.
int MergeDataMangerToAndroid::MergeMsg() {
  for (const WAMessage& message : data_.messages_) {
    RETURN_IF_ERROR(messages_.Add([&](Row& row) { FillMessage(message, row); }));
  }
  // Rows that Add still holds are written here, and a failure among them becomes the result.
  return messages_.Flush();
}

}  // namespace quendal
