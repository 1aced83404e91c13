/*
 * Writes an invented sms.db into an iOS backup, with as many messages as the caller asks for.
 * PhoneHistory does the arithmetic that assigns messages to conversations and tells which rows
 * belong in the log; FillPhoneHistory turns those positions into rows. Everything is computed from
 * the position, so the same counts give the same rows. The tables come first, then the rows, then
 * the triggers, and last of all the newest rows are moved to the log.
 */
#include "samples/SmsBackup.h"

#include <ranges>

#include "common/RestoreCommon.h"
#include "common/StringUtil.h"
#include "samples/Database.h"

namespace quendal::samples {
namespace {

// The rows below bring their own row ids. SQLite still raises the AUTOINCREMENT counter to the
// largest of them, so a row added later without an id continues after it.
constexpr std::string_view kTables[] = {
    R"(CREATE TABLE handle (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL,
         service TEXT NOT NULL, UNIQUE (id, service)))",
    R"(CREATE TABLE chat (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL,
         style INTEGER, state INTEGER, chat_identifier TEXT, service_name TEXT, display_name TEXT,
         is_archived INTEGER, is_filtered INTEGER))",
    R"(CREATE TABLE message (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL,
         text TEXT, replace INTEGER, handle_id INTEGER, attributedBody BLOB, version INTEGER,
         type INTEGER, service TEXT, error INTEGER, date INTEGER, date_read INTEGER,
         date_delivered INTEGER, is_delivered INTEGER, is_finished INTEGER, is_emote INTEGER,
         is_from_me INTEGER, is_empty INTEGER, is_delayed INTEGER, is_auto_reply INTEGER,
         is_prepared INTEGER, is_read INTEGER, is_system_message INTEGER, is_sent INTEGER,
         has_dd_results INTEGER, is_service_message INTEGER, is_forward INTEGER,
         was_downgraded INTEGER, is_archive INTEGER, cache_has_attachments INTEGER,
         was_data_detected INTEGER, was_deduplicated INTEGER, date_played INTEGER,
         time_expressive_send_played INTEGER, destination_caller_id TEXT))",
    R"(CREATE TABLE attachment (ROWID INTEGER PRIMARY KEY AUTOINCREMENT, guid TEXT UNIQUE NOT NULL,
         created_date INTEGER, start_date INTEGER, filename TEXT, uti TEXT, mime_type TEXT,
         transfer_state INTEGER, is_outgoing INTEGER, user_info BLOB, transfer_name TEXT,
         total_bytes INTEGER, is_sticker INTEGER, sticker_user_info BLOB, attribution_info BLOB,
         hide_attachment INTEGER, ck_sync_state INTEGER, ck_server_change_token_blob BLOB,
         ck_record_id TEXT, original_guid TEXT UNIQUE, sr_ck_record_id TEXT,
         sr_ck_sync_state INTEGER, sr_ck_server_change_token_blob BLOB))",
    R"(CREATE TABLE chat_handle_join (chat_id INTEGER, handle_id INTEGER,
         UNIQUE (chat_id, handle_id)))",
    R"(CREATE TABLE chat_message_join (chat_id INTEGER, message_id INTEGER, message_date INTEGER,
         PRIMARY KEY (chat_id, message_id)))",
    R"(CREATE TABLE message_attachment_join (message_id INTEGER, attachment_id INTEGER,
         UNIQUE (message_id, attachment_id)))",
    R"(CREATE TABLE chat_recoverable_message_join (chat_id INTEGER, message_id INTEGER,
         delete_date INTEGER, PRIMARY KEY (chat_id, message_id)))",
};

// They call functions that only the phone knows.
constexpr std::string_view kTriggers[] = {
    R"(CREATE TRIGGER verify_chat_insert BEFORE INSERT ON chat
         BEGIN SELECT phone_verifies_chat(NEW.guid); END)",
    R"(CREATE TRIGGER verify_chat_update BEFORE UPDATE OF guid ON chat
         BEGIN SELECT phone_verifies_chat(NEW.guid); END)",
    R"(CREATE TRIGGER message_deleted AFTER DELETE ON message
         BEGIN SELECT phone_forgets_message(OLD.guid); END)",
    R"(CREATE TRIGGER attachment_deleted AFTER DELETE ON attachment
         BEGIN SELECT phone_deletes_file(OLD.filename); END)",
};

constexpr char kDatabase[] = "Library/SMS/sms.db";
constexpr int kPerConversation = 200;
constexpr int64_t kFirstPhoneDate = 690'000'000'000'000'000;
// A minute in nanoseconds, the unit of the dates here. Being 64 bits wide, it also makes the
// product in PhoneMessageDate a 64-bit one.
constexpr int64_t kMinute = 60'000'000'000;

// Positions from 0, row ids from 1. The newest messages start a conversation.
class PhoneHistory {
 public:
  // Expects `in_wal` to lie between 0 and `count`. The division rounds up, so that a partly filled
  // older conversation still counts: of 1000 messages with 100 in the log, the first 900 take (900
  // + 199) / 200 = 5 conversations, the last of them half full.
  explicit PhoneHistory(PhoneMessages messages)
      : count_(messages.count),
        first_in_wal_(messages.count - messages.in_wal),
        older_conversations_((first_in_wal_ + kPerConversation - 1) / kPerConversation) {}

  auto Messages() const { return std::views::iota(0, count_); }
  auto Conversations() const {
    // An empty history needs its own case: ConversationOf(-1) would be -1 / 200, which C++ rounds
    // to 0, and one conversation without messages would result.
    return std::views::iota(0, count_ == 0 ? 0 : ConversationOf(count_ - 1) + 1);
  }
  // The log's messages are counted afresh from the first of them, after all older conversations.
  // In the example of 1000 and 100, message 899 falls into conversation 4 and message 900 into 5,
  // although 900 / 200 is 4.
  int ConversationOf(int message) const {
    if (message < first_in_wal_) return message / kPerConversation;
    return older_conversations_ + (message - first_in_wal_) / kPerConversation;
  }

  // The rows that only the log holds.
  std::vector<TableRows> InWal() const {
    // A row id is its position plus 1, so the count of older rows is also the last older row id.
    // With 900 older messages, position 900 has row id 901 and is the first to match "ROWID >
    // 900". The same holds for conversations, whose chat and handle share one number.
    const std::string message = Concat(" > ", std::to_string(first_in_wal_));
    const std::string conversation = Concat(" > ", std::to_string(older_conversations_));
    return {{"message", "ROWID" + message},
            {"chat_message_join", "message_id" + message},
            {"chat", "ROWID" + conversation},
            {"handle", "ROWID" + conversation},
            {"chat_handle_join", "chat_id" + conversation}};
  }

 private:
  int count_;
  // Must stay declared before older_conversations_, whose initializer reads it; members are
  // initialized in the order of their declaration.
  int first_in_wal_;
  int older_conversations_;
};

// Conversation 7 becomes +16660000007. The numbers must differ between conversations, because the
// handle's id and service are unique together and the chat's guid is built from the number.
std::string NumberOf(int conversation) { return _StringPrint("+1666%07d", conversation); }

// Stops at the first insert that fails and returns its code. The joins need no lookups, since both
// sides compute the same row ids from the position.
int FillPhoneHistory(SQLite3Wrapper& db, const PhoneHistory& history) {
  RETURN_IF_ERROR(db.InsertAll("handle", history.Conversations(), [](int conversation, Row& row) {
    row.Set("ROWID", conversation + 1);
    row.Set("id", NumberOf(conversation));
    row.Set("service", "SMS");
  }));
  RETURN_IF_ERROR(db.InsertAll("chat", history.Conversations(), [](int conversation, Row& row) {
    row.Set("ROWID", conversation + 1);
    row.Set("guid", "SMS;-;" + NumberOf(conversation));
    row.Set("style", 45);
    row.Set("chat_identifier", NumberOf(conversation));
    row.Set("service_name", "SMS");
  }));
  RETURN_IF_ERROR(
      db.InsertAll("chat_handle_join", history.Conversations(), [](int conversation, Row& row) {
        row.Set("chat_id", conversation + 1);
        row.Set("handle_id", conversation + 1);
      }));
  RETURN_IF_ERROR(db.InsertAll("message", history.Messages(), [&](int message, Row& row) {
    row.Set("ROWID", message + 1);
    row.Set("guid", "phone-" + std::to_string(message));
    row.Set("text", PhoneMessageText(message));
    row.Set("handle_id", history.ConversationOf(message) + 1);
    row.Set("service", "SMS");
    row.Set("date", PhoneMessageDate(message));
    // Odd positions are sent and even ones received, so a conversation alternates between the two.
    row.Set("is_from_me", message % 2);
  }));
  return db.InsertAll("chat_message_join", history.Messages(), [&](int message, Row& row) {
    row.Set("chat_id", history.ConversationOf(message) + 1);
    row.Set("message_id", message + 1);
    row.Set("message_date", PhoneMessageDate(message));
  });
}

}  // namespace

std::string PhoneMessageText(int position) {
  return _StringPrint("Phone message %d: the ferry leaves at six.", position);
}

int64_t PhoneMessageDate(int position) { return kFirstPhoneDate + position * kMinute; }

std::string AddSmsDatabase(IosBackup& backup, PhoneMessages messages) {
  const std::string path = backup.List(kHomeDomain, kDatabase);
  const PhoneHistory history(messages);
  // The triggers must come after the rows. SQLite accepts a trigger that names an unknown
  // function, but the first insert into chat would then fail when verify_chat_insert fires.
  WriteDatabase(path, kTables, [&](SQLite3Wrapper& db) {
    RETURN_IF_ERROR(FillPhoneHistory(db, history));
    return db.ExecuteAll(kTriggers);
  });
  // Needs the finished database, as it picks the rows by their ids from what was just written.
  if (messages.in_wal > 0) backup.LeaveInWal(kHomeDomain, kDatabase, history.InWal());
  return path;
}

}  // namespace quendal::samples
