#include "sms/SmsWriter.h"

#include <algorithm>
#include <limits>

#include "sms/SmsGuid.h"

namespace quendal {
namespace {

constexpr char kService[] = "SMS";
constexpr int kLastIosWithServiceInGuid = 25;
constexpr int kChatStyleDirect = 45;
constexpr int kChatStateJoined = 3;
constexpr int kMessageVersion = 10;
constexpr int64_t kReadDelay = 100;

constexpr char kReadChatTrigger[] =
    "SELECT sql FROM sqlite_master WHERE type='trigger' AND name='verify_chat_insert';";
constexpr char kDropChatTrigger[] = "DROP TRIGGER IF EXISTS verify_chat_insert;";
constexpr char kSetBody[] = "UPDATE message SET attributedBody = ? WHERE ROWID = ?";
constexpr char kMarkAttached[] =
    "UPDATE message SET cache_has_attachments = 1, has_dd_results = ? WHERE ROWID = ?";

struct FixedCell {
  Column column;
  int value;
};

constexpr FixedCell kFixedMessageCells[] = {
    {"replace", 0},
    {"version", kMessageVersion},
    {"type", 0},
    {"date_delivered", 0},
    {"is_delivered", 1},
    {"is_finished", 1},
    {"is_emote", 0},
    {"is_empty", 0},
    {"is_delayed", 0},
    {"is_auto_reply", 0},
    {"is_prepared", 0},
    {"is_system_message", 0},
    {"has_dd_results", 0},
    {"is_service_message", 0},
    {"is_forward", 0},
    {"was_downgraded", 0},
    {"is_archive", 0},
    {"cache_has_attachments", 0},
    {"was_data_detected", 1},
    {"was_deduplicated", 0},
    {"date_played", 0},
    {"time_expressive_send_played", 0},
};

std::string ChatGuid(std::string_view identifier, int ios_version) {
  return Concat(ios_version > kLastIosWithServiceInGuid ? "any" : kService, ";-;", identifier);
}

int64_t ReadDate(int64_t date) {
  return std::min(date, std::numeric_limits<int64_t>::max() - kReadDelay) + kReadDelay;
}

void FillMessage(const SmsMessage& message, int64_t handle_id, Row& row) {
  const bool received = message.is_from_me == 0;
  for (const auto& [column, value] : kFixedMessageCells) row.Set(column, value);
  row.Set("guid", message.guid);
  row.Set("text", message.text);
  row.Set("handle_id", handle_id);
  row.Set("error", message.error);
  row.Set("date", message.date);
  row.Set("date_read", received ? ReadDate(message.date) : 0);
  row.Set("is_from_me", message.is_from_me);
  row.Set("is_read", received);
  row.Set("is_sent", message.is_from_me);
  if (!message.belong_number.empty()) row.Set("destination_caller_id", message.belong_number);
}

void FillAttachment(const RestoreAttachmentInfo& attachment, Row& row) {
  row.Set("created_date", attachment.created_date);
  row.Set("start_date", attachment.start_date);
  row.Set("filename", attachment.media_path);
  row.Set("uti", attachment.uti);
  row.Set("mime_type", NullIfEmpty(attachment.mime_type));
  row.Set("transfer_state", attachment.transfer_state);
  row.Set("is_outgoing", attachment.is_outgoing);
  row.Set("user_info", attachment.user_info);
  row.Set("transfer_name", attachment.transfer_name);
  row.Set("total_bytes", attachment.total_bytes);
  row.Set("is_sticker", attachment.is_sticker);
  row.Set("sticker_user_info", attachment.sticker_user_info);
  row.Set("attribution_info", attachment.attribution_info);
  row.Set("hide_attachment", attachment.hide_attachment);
}

// The columns that make an attachment's long form.
void FillSyncState(const RestoreAttachmentInfo& attachment, Row& row) {
  row.Set("ck_sync_state", attachment.ck_sync_state);
  row.Set("ck_server_change_token_blob", attachment.ck_server_change_token);
  row.Set("ck_record_id", NullIfEmpty(attachment.ck_record_id));
  row.Set("sr_ck_sync_state", attachment.sr_ck_sync_state);
  row.Set("sr_ck_server_change_token_blob", attachment.sr_ck_server_change_token);
  row.Set("sr_ck_record_id", NullIfEmpty(attachment.sr_ck_record_id));
}

int InsertDeletion(TolerantWriter& table, int64_t chat_id, int64_t message_id, int64_t date) {
  return table.Insert([&](Row& row) {
    row.Set("chat_id", chat_id);
    row.Set("message_id", message_id);
    row.Set("delete_date", date);
  });
}

int WithoutChatTrigger(SQLite3Wrapper& db, const std::function<int()>& work) {
  std::string creation;
  RETURN_IF_ERROR(db.FirstRow(kReadChatTrigger, {},
                              [&](const ResultRow& row) { creation = row.at(0).Text(); }));
  if (creation.empty()) return work();

  RETURN_IF_ERROR(db.Execute(kDropChatTrigger));
  RETURN_IF_ERROR(work());
  // The text comes from the backup and may go on after the trigger. This runs one statement only.
  return PreparedQuery(db, creation).Execute({}) == kOk ? kOk : kErrorExecute;
}

}  // namespace

SmsWriter::SmsWriter(SQLite3Wrapper& db, SmsForm form, int ios_version)
    : db_(db),
      is_current_(form == SmsForm::kCurrent),
      ios_version_(ios_version),
      has_long_attachments_(!is_current_ ||
                            db.CheckColumnExistFromDb("attachment", "sr_ck_record_id")),
      mark_attached_(db, kMarkAttached),
      set_body_(db, kSetBody) {}

int SmsWriter::Transact(const std::function<int()>& work) {
  return db_.InTransaction([&] { return is_current_ ? WithoutChatTrigger(db_, work) : work(); });
}

int SmsWriter::OpenChat(SmsChat& chat) {
  if (chat.identifier.empty()) return kErrorNoSmsChat;
  RETURN_IF_ERROR(OpenHandle(chat));

  const std::string guid = ChatGuid(chat.identifier, ios_version_);
  RETURN_IF_ERROR(chats_.Insert([&](Row& row) {
    row.Set("guid", guid);
    row.Set("style", kChatStyleDirect);
    row.Set("state", kChatStateJoined);
    row.Set("chat_identifier", chat.identifier);
    row.Set("service_name", kService);
    row.Set("is_archived", 0);
    if (!is_current_) return;
    row.Set("display_name", chat.room_name);
    row.Set("is_filtered", 0);
  }));
  chat.chat_id = chats_.row_id();
  if (chats_.refused()) RETURN_IF_ERROR(find_chat_.QueryInt({guid}, chat.chat_id));
  return chat.chat_id != 0 ? kOk : kErrorNoSmsChat;
}

int SmsWriter::OpenHandle(SmsChat& chat) {
  RETURN_IF_ERROR(find_handle_.FirstRow(
      {chat.identifier}, [&](const ResultRow& row) { chat.handle_id = row.at(0).Int(); }));
  if (chat.handle_id != 0) return kOk;

  RETURN_IF_ERROR(handles_.Insert([&](Row& row) {
    row.Set("id", chat.identifier);
    row.Set("service", kService);
  }));
  chat.handle_id = handles_.row_id();
  return kOk;
}

int SmsWriter::AddMessage(SmsChat& chat, const SmsMessage& message) {
  if (chat.chat_id == 0) return kErrorNoSmsChat;
  RETURN_IF_ERROR(messages_.Insert([&](Row& row) {
    FillMessage(message, chat.handle_id, row);
    if (is_current_) row.Set("service", message.service);
  }));
  if (messages_.refused()) {
    ++refused_messages_;
    return kOk;
  }
  ++added_messages_;

  const int64_t message_id = messages_.row_id();
  RETURN_IF_ERROR(JoinToChat(chat, message_id, message));
  for (const RestoreAttachmentInfo& attachment : message.attachments) {
    int64_t attachment_id = 0;
    RETURN_IF_ERROR(AddAttachment(message, attachment, attachment_id));
    if (attachment_id == 0) {
      ++refused_attachments_;
      continue;
    }
    RETURN_IF_ERROR(Attach(attachment_id, message_id, message, attachment.attributed_body));
  }
  return kOk;
}

int SmsWriter::JoinToChat(SmsChat& chat, int64_t message_id, const SmsMessage& message) {
  if (!message.deleted) {
    RETURN_IF_ERROR(chat_messages_.Insert([&](Row& row) {
      row.Set("chat_id", chat.chat_id);
      row.Set("message_id", message_id);
      if (is_current_) row.Set("message_date", message.date);
    }));
    if (is_current_) chat_messages_.WarnIfRefused();
  }
  if (chat.handle_id == 0 || chat.handle_is_joined) return kOk;

  RETURN_IF_ERROR(chat_handles_.Insert([&](Row& row) {
    row.Set("chat_id", chat.chat_id);
    row.Set("handle_id", chat.handle_id);
  }));
  if (is_current_) chat_handles_.WarnIfRefused();
  chat.handle_is_joined = true;
  return kOk;
}

int SmsWriter::AddAttachment(const SmsMessage& message, const RestoreAttachmentInfo& attachment,
                             int64_t& attachment_id) {
  const std::string guid = GuidOrNew(attachment.attach_guid);
  const bool is_long = has_long_attachments_ && !message.belong_number.empty();
  const bool keeps_original = !is_current_ && !attachment.attach_original_guid.empty();
  RETURN_IF_ERROR(attachments_.Insert([&](Row& row) {
    row.Set("guid", guid);
    FillAttachment(attachment, row);
    if (is_long) FillSyncState(attachment, row);
    if (is_long || is_current_) {
      row.Set("original_guid", keeps_original ? attachment.attach_original_guid : guid);
    }
  }));
  attachment_id = attachments_.row_id();
  if (!attachments_.refused() || !is_current_) return kOk;
  return find_attachment_.QueryInt({guid}, attachment_id);
}

int SmsWriter::Attach(int64_t attachment_id, int64_t message_id, const SmsMessage& message,
                      ByteView body) {
  const auto update = [&](PreparedQuery& statement, Value value) {
    const int code = statement.Execute({value, message_id}, kErrorUpdate);
    return code == kErrorUpdate && WasRefused(db_) ? kOk : code;
  };
  RETURN_IF_ERROR(update(mark_attached_, message.has_dd_results));
  RETURN_IF_ERROR(message_attachments_.Insert([&](Row& row) {
    row.Set("message_id", message_id);
    row.Set("attachment_id", attachment_id);
  }));
  return update(set_body_, body);
}

int SmsWriter::ListAsDeleted(const SmsChat& chat, const SmsMessage& message) {
  int64_t message_id = 0;
  RETURN_IF_ERROR(find_message_.QueryInt({message.guid}, message_id));
  if (message_id == 0) return kOk;
  return InsertDeletion(deleted_messages_, chat.chat_id, message_id, message.date);
}

int UpdateMsgAttribute(SQLite3Wrapper& db, int64_t rowid, ByteView body) {
  return db.Execute(kSetBody, {body, rowid}, kErrorUpdate);
}

int addsms_delete_extendEx(SQLite3Wrapper& db, int64_t chat_id, int64_t message_id,
                           int64_t delete_date) {
  if (!db.CheckTableExistFromDb(kDeletedSmsTable)) return kOk;
  TolerantWriter table(db, kDeletedSmsTable);
  return db.InTransaction([&] { return InsertDeletion(table, chat_id, message_id, delete_date); });
}

}  // namespace quendal
