#pragma once

#include <cstdint>
#include <functional>

#include "sms/SmsData.h"
#include "sqlite/TolerantWriter.h"

namespace quendal {

inline constexpr int kDefaultIosVersion = 18;
inline constexpr char kDeletedSmsTable[] = "chat_recoverable_message_join";

// There is no chat to put a message into, nor can one be made.
inline constexpr int kErrorNoSmsChat = -1;

// The earlier form sets fewer columns, and leaves the database's chat trigger in the way.
enum class SmsForm { kCurrent, kEarlier };

// Adds messages to a phone's sms.db. A row that a constraint refuses, such as a message that is
// there already, is passed over; any other failure gives 1304, 1305, 1306, 1307 or 1309.
//
// The database's triggers call functions that only the phone has, so SQLite will not prepare a
// statement that could fire one. Hence nothing here deletes or replaces a row.
class SmsWriter {
 public:
  SmsWriter(SQLite3Wrapper& db, SmsForm form, int ios_version = kDefaultIosVersion);

  // Runs `work`, which does all the writing, in one transaction and without the trigger that guards
  // new chats. 1301 when the transaction fails, or the trigger cannot be taken down or put back.
  [[nodiscard]] int Transact(const std::function<int()>& work);

  // Finds or makes the handle and the chat, and notes their ids. May give kErrorNoSmsChat.
  [[nodiscard]] int OpenChat(SmsChat& chat);

  // Writes a message with its joins and attachments into an open chat. A deleted message is not
  // joined to it, and stays out of sight until it is listed.
  [[nodiscard]] int AddMessage(SmsChat& chat, const SmsMessage& message);

  // Lists the message with that guid, if there is one, among the chat's recently deleted.
  [[nodiscard]] int ListAsDeleted(const SmsChat& chat, const SmsMessage& message);

  int64_t added_messages() const { return added_messages_; }
  int64_t refused_messages() const { return refused_messages_; }
  int64_t refused_attachments() const { return refused_attachments_; }

 private:
  int OpenHandle(SmsChat& chat);
  int JoinToChat(SmsChat& chat, int64_t message_id, const SmsMessage& message);
  int AddAttachment(const SmsMessage& message, const RestoreAttachmentInfo& attachment,
                    int64_t& attachment_id);
  int Attach(int64_t attachment_id, int64_t message_id, const SmsMessage& message, ByteView body);

  SQLite3Wrapper& db_;
  const bool is_current_;
  const int ios_version_;
  const bool has_long_attachments_;
  int64_t added_messages_ = 0;
  int64_t refused_messages_ = 0;
  int64_t refused_attachments_ = 0;

  TolerantWriter handles_{db_, "handle"};
  TolerantWriter chats_{db_, "chat"};
  TolerantWriter messages_{db_, "message"};
  TolerantWriter attachments_{db_, "attachment"};
  TolerantWriter chat_handles_{db_, "chat_handle_join"};
  TolerantWriter chat_messages_{db_, "chat_message_join"};
  TolerantWriter message_attachments_{db_, "message_attachment_join"};
  TolerantWriter deleted_messages_{db_, kDeletedSmsTable};
  PreparedQuery find_handle_{db_, "SELECT ROWID FROM handle WHERE id = ?"};
  PreparedQuery find_chat_{db_, "SELECT ROWID FROM chat WHERE guid = ?"};
  PreparedQuery find_message_{db_, "SELECT ROWID FROM message WHERE guid = ?"};
  PreparedQuery find_attachment_{db_, "SELECT ROWID FROM attachment WHERE guid = ?"};
  PreparedQuery mark_attached_;
  PreparedQuery set_body_;
};

// Sets a message's attributedBody; to NULL for an empty one. Returns 0, 1304, 1305 or 1309.
[[nodiscard]] int UpdateMsgAttribute(SQLite3Wrapper& db, int64_t rowid, ByteView body);

// Lists a message among a chat's recently deleted. A refused row is no failure, and neither is a
// database too old to have the list.
[[nodiscard]] int addsms_delete_extendEx(SQLite3Wrapper& db, int64_t chat_id, int64_t message_id,
                                         int64_t delete_date);

}  // namespace quendal
