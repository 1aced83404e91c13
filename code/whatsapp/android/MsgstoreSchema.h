// The message database of the Android app. SQLite stores the CREATE texts as they stand, so their
// spacing is part of the file format.

#pragma once

#include <string_view>
#include <vector>

namespace quendal {

// The statements that create a database in the current layout, in order, settings first. The two
// tables of the older layout are there too, and stay empty.
std::vector<std::string_view> MsgstoreSchema(bool is_business);

// The statements that a database in the older layout has too.
namespace msgstore {

// To be run first: the encoding and the vacuum mode take effect only on a file without tables.
inline constexpr std::string_view kSettings[] = {
    "PRAGMA encoding = \"UTF-8\";", "PRAGMA auto_vacuum = 1;", "PRAGMA schema_version = 56",
    "PRAGMA user_version = 1",      "PRAGMA journal_mode=WAL", "PRAGMA synchronous=OFF",
};

inline constexpr std::string_view kChatListTable =
    "CREATE TABLE chat_list (_id INTEGER PRIMARY KEY AUTOINCREMENT, key_remote_jid TEXT UNIQUE, "
    "message_table_id INTEGER, subject TEXT, creation INTEGER, last_message_table_id INTEGER, "
    "archived INTEGER, unseen_message_count INTEGER, last_read_message_table_id INTEGER, "
    "ephemeral_setting_timestamp INTEGER, sort_timestamp INTEGER, "
    "last_read_receipt_sent_message_table_id INTEGER, unseen_earliest_message_received_time "
    "INTEGER, unseen_missed_calls_count INTEGER, unseen_row_count INTEGER, "
    "change_number_notified_message_id INTEGER, my_messages INTEGER)";

inline constexpr std::string_view kJidTable =
    "CREATE TABLE jid (_id INTEGER PRIMARY KEY AUTOINCREMENT, user TEXT, server TEXT, agent "
    "INTEGER, device INTEGER, type INTEGER, raw_string TEXT)";

inline constexpr std::string_view kJidRawStringIndex =
    "CREATE UNIQUE INDEX jid_raw_string_index ON jid (raw_string)";

inline constexpr std::string_view kJidKeyNewIndex =
    "CREATE UNIQUE INDEX jid_key_new_index ON jid (user, server, agent, device, type)";

inline constexpr std::string_view kChatTable =
    "CREATE TABLE chat (_id INTEGER PRIMARY KEY AUTOINCREMENT, jid_row_id INTEGER UNIQUE, hidden "
    "INTEGER, subject TEXT, created_timestamp INTEGER, display_message_row_id INTEGER, "
    "last_message_row_id INTEGER, last_read_message_row_id INTEGER, "
    "last_read_receipt_sent_message_row_id INTEGER, ephemeral_setting_timestamp INTEGER, "
    "sort_timestamp INTEGER, show_group_description INTEGER, mod_tag INTEGER, spam_detection "
    "INTEGER, plaintext_disabled INTEGER, archived INTEGER, gen REAL, "
    "unseen_earliest_message_received_time INTEGER, last_important_message_row_id INTEGER, "
    "last_read_ephemeral_message_row_id INTEGER, change_number_notified_message_row_id INTEGER, "
    "ephemeral_expiration INTEGER, unseen_missed_calls_count INTEGER, unseen_row_count INTEGER, "
    "unseen_message_count INTEGER, vcard_ui_dismissed INTEGER)";

inline constexpr std::string_view kPropsTable =
    "CREATE TABLE props (_id INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT UNIQUE, value TEXT)";

inline constexpr std::string_view kMessageStreamingSidecarTable =
    "CREATE TABLE message_streaming_sidecar (message_row_id INTEGER PRIMARY KEY, sidecar BLOB, "
    "chunk_lengths BLOB, timestamp INTEGER)";

inline constexpr std::string_view kMissedCallLogsTable =
    "CREATE TABLE missed_call_logs (_id INTEGER PRIMARY KEY AUTOINCREMENT, message_row_id INTEGER, "
    "timestamp INTEGER, video_call INTEGER)";

inline constexpr std::string_view kMissedCallLogsKeyIndex =
    "CREATE UNIQUE INDEX missed_call_logs_key_index on missed_call_logs (message_row_id)";

inline constexpr std::string_view kMissedCallLogParticipantTable =
    "CREATE TABLE missed_call_log_participant (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "call_logs_row_id INTEGER, jid TEXT, call_result INTEGER)";

inline constexpr std::string_view kMissedCallLogParticipantsKeyIndex =
    "CREATE UNIQUE INDEX missed_call_log_participants_key_index on missed_call_log_participant "
    "(call_logs_row_id, jid)";

inline constexpr std::string_view kMessageProductTable =
    "CREATE TABLE message_product (message_row_id INTEGER PRIMARY KEY, business_owner_jid INTEGER, "
    "product_id TEXT, title TEXT, description TEXT, currency_code TEXT, amount_1000 INTEGER, "
    "retailer_id TEXT, url TEXT, product_image_count INTEGER)";

inline constexpr std::string_view kLabelsTable =
    "CREATE TABLE labels (_id INTEGER PRIMARY KEY AUTOINCREMENT, label_name TEXT, predefined_id "
    "INTEGER, color_id INTEGER)";

inline constexpr std::string_view kLabelsIndex =
    "CREATE UNIQUE INDEX labels_index ON labels (label_name)";

inline constexpr std::string_view kLabeledJidsTable =
    "CREATE TABLE labeled_jids (_id INTEGER PRIMARY KEY AUTOINCREMENT, label_id INTEGER NOT NULL, "
    "jid TEXT)";

inline constexpr std::string_view kLabeledJidsIndex =
    "CREATE UNIQUE INDEX labeled_jids_index ON labeled_jids (label_id, jid)";

inline constexpr std::string_view kCallLogParticipantKeyIndex =
    "CREATE UNIQUE INDEX call_log_participant_key_index on call_log_participant_v2 "
    "(call_log_row_id, jid_row_id)";

// Not part of a new database: whoever first has linked ids to write runs these two.
inline constexpr std::string_view kJidMapTable =
    "CREATE TABLE IF NOT EXISTS jid_map (lid_row_id INTEGER, jid_row_id INTEGER, sort_id INTEGER)";

inline constexpr std::string_view kJidMapIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS jid_map_unique_index ON jid_map(lid_row_id, jid_row_id)";

}  // namespace msgstore
}  // namespace quendal
