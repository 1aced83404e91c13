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

constexpr char kUpdateHidden[] = "UPDATE chat SET hidden = ? WHERE _id = ?";

constexpr char kNewestQuery[] =
    "SELECT _id, timestamp, sort_id FROM message WHERE chat_row_id = ? "
    "ORDER BY timestamp DESC, sort_id DESC LIMIT 1";

// The chat list shows a chat's newest message, and orders the chats by it. A chat without one keeps
// its place.
int64_t SortTimestampOf(const WAChat& chat) {
  return chat.newest.row_id != kNoId ? chat.newest.timestamp : chat.sort_timestamp;
}

void FillChat(const WAChat& chat, Row& row) {
  row.Set("_id", chat.new_id);
  row.Set("jid_row_id", chat.jid_row_id);
  row.Set("hidden", 0);
  row.Set("subject", chat.subject);
  row.Set("created_timestamp", chat.created_timestamp);
  row.Set("sort_timestamp", SortTimestampOf(chat));
  row.Set("display_message_row_id", chat.newest.row_id);
  row.Set("last_message_row_id", chat.newest.row_id);
  row.Set("last_read_receipt_sent_message_row_id", chat.newest.row_id);
}

// Runs either of the two statements above.
int UpdateChatInfo(PreparedQuery& update, const WAChat& chat) {
  const int64_t last = chat.newest.row_id;
  return update.Execute({last, last, last, SortTimestampOf(chat), chat.new_id}, kErrorQuery);
}

}  // namespace

int MergeDataMangerToAndroid::MergeChat() {
  TableWriter chats(transfer_, "chat");
  PreparedQuery update_chat(transfer_, kUpdateChat);
  PreparedQuery update_list(transfer_, kUpdateChatList);
  PreparedQuery update_hidden(transfer_, kUpdateHidden);
  PreparedQuery newest(transfer_, kNewestQuery);
  const auto write = [&](WAChat& chat) {
    if (chat.is_new) return chats.Insert([&](Row& row) { FillChat(chat, row); });
    // A chat both hold is as hidden as the phone has it.
    if (chat.is_hidden_on_phone && *chat.is_hidden_on_phone != chat.is_hidden) {
      RETURN_IF_ERROR(update_hidden.Execute({*chat.is_hidden_on_phone, chat.new_id}, kErrorQuery));
    }
    // A chat whose messages the merge leaves as they were stays so too, so that a second run
    // changes nothing.
    if (!chat.has_changes) return kOk;
    if (chat.is_newest_unknown) {
      RETURN_IF_ERROR(newest.FirstRow({chat.new_id}, [&](const ResultRow& row) {
        chat.newest = {row["timestamp"].Int(), row["sort_id"].Int(), row["_id"].Int()};
      }));
    }
    RETURN_IF_ERROR(LogIfFailed(UpdateChatInfo(update_chat, chat), "Update chat info failed!"));
    return LogIfFailed(UpdateChatInfo(update_list, chat), "Update chat_list info failed!");
  };
  return Logged([&] {
    for (auto& [jid, chat] : data_.chats_) RETURN_IF_ERROR(write(chat));
    return kOk;
  });
}

}  // namespace quendal
