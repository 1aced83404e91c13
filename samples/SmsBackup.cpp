#include "samples/SmsBackup.h"

#include "common/RestoreCommon.h"
#include "samples/Database.h"

namespace quendal::samples {
namespace {

constexpr std::string_view kSchema[] = {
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
    R"(CREATE TRIGGER verify_chat_insert BEFORE INSERT ON chat
         BEGIN SELECT phone_verifies_chat(NEW.guid); END)",
    R"(CREATE TRIGGER verify_chat_update BEFORE UPDATE OF guid ON chat
         BEGIN SELECT phone_verifies_chat(NEW.guid); END)",
    R"(CREATE TRIGGER message_deleted AFTER DELETE ON message
         BEGIN SELECT phone_forgets_message(OLD.guid); END)",
    R"(CREATE TRIGGER attachment_deleted AFTER DELETE ON attachment
         BEGIN SELECT phone_deletes_file(OLD.filename); END)",
};

}  // namespace

std::string AddSmsDatabase(IosBackup& backup) {
  const std::string path = backup.List(kHomeDomain, "Library/SMS/sms.db");
  WriteDatabase(path, kSchema, [](SQLite3Wrapper&) { return kOk; });
  return path;
}

}  // namespace quendal::samples
