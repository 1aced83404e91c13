#pragma once

#include <cstdint>
#include <set>
#include <string_view>

#include "job/LeftOut.h"
#include "whatsapp/older/to_android/AndroidMessage.h"
#include "whatsapp/older/to_android/Chats.h"

namespace quendal::older_to_android {

// Writes `messages` and the tables beside it, in the transaction that is open.
class MessageTables {
 public:
  MessageTables(SQLite3Wrapper& android, AndroidJidIdMap& jid_ids, LeftOut& left_out);

  // Writes a message with the copy of what it quotes and the rows of its missed call or, if it
  // `offers_product`, of that. One whose chat, direction and key are there already leaves nothing.
  [[nodiscard]] int Add(const AndroidMessage& message, bool offers_product);

  // Marks a chat as one that has a link.
  [[nodiscard]] int UpdateUrlMessageChatList(std::string_view chat_jid);

  // Fills the empty `copy` from the message written under that chat and key, in whichever
  // direction. Leaves it empty when there is none.
  [[nodiscard]] int GetQuotedMessage(std::string_view chat_jid, std::string_view key_id, Row& copy);

 private:
  int InsertAndroidMessage(const AndroidMessage& message, int64_t quoted_row_id);
  int ConvertMsgHasQuote(const AndroidMessage& reply, int64_t& quoted_row_id);
  int InsertAndroidMissedCallLogs(const AndroidMessage& call, int64_t message_row_id);
  int InsertAndroidMissedCallLogParticipant(std::string_view data, int64_t call_row_id);
  int InsertAndroidMessageProduct(const Product& product, int64_t message_row_id);

  AndroidJidIdMap& jid_ids_;
  LeftOut& left_out_;
  std::set<int32_t> directions_;  // The values that `key_from_me` has had.

  TableWriter messages_;
  TableWriter quotes_;
  TableWriter missed_calls_;
  TableWriter call_participants_;
  TableWriter products_;
  TableWriter jid_table_;
  PreparedQuery find_message_;
  PreparedQuery delete_quote_;
  PreparedQuery mark_chat_;
};

}  // namespace quendal::older_to_android
