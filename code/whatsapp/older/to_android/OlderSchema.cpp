#include "whatsapp/older/to_android/OlderSchema.h"

#include "whatsapp/android/MsgstoreSchema.h"

namespace quendal::older_to_android {
namespace {

// SQLite stores these texts as they stand, so their spacing is part of the file format.
constexpr std::string_view g_sqls_vec[] = {
    msgstore::kChatListTable,
    "CREATE TABLE messages (_id INTEGER PRIMARY KEY AUTOINCREMENT, key_remote_jid TEXT NOT NULL, "
    "key_from_me INTEGER, key_id TEXT NOT NULL, status INTEGER, needs_push INTEGER, data TEXT, "
    "timestamp INTEGER, media_url TEXT, media_mime_type TEXT, media_wa_type TEXT, media_size "
    "INTEGER, media_name TEXT, media_hash TEXT, media_duration INTEGER, origin INTEGER, latitude "
    "REAL, longitude REAL, thumb_image TEXT, remote_resource TEXT, received_timestamp INTEGER, "
    "send_timestamp INTEGER, receipt_server_timestamp INTEGER, receipt_device_timestamp INTEGER, "
    "raw_data BLOB, recipient_count INTEGER, media_caption TEXT, mentioned_jids TEXT, "
    "quoted_row_id INTEGER, starred INTEGER, forwarded INTEGER)",
    "CREATE UNIQUE INDEX messages_key_index on messages (key_remote_jid, key_from_me, key_id)",
    "CREATE TABLE group_participants (_id INTEGER PRIMARY KEY AUTOINCREMENT, gjid TEXT NOT NULL, "
    "jid TEXT NOT NULL, admin INTEGER, pending INTEGER, sent_sender_key INTEGER)",
    "CREATE UNIQUE INDEX group_participants_index on group_participants (gjid, jid)",
    msgstore::kJidTable,
    msgstore::kJidRawStringIndex,
    msgstore::kJidKeyNewIndex,
    msgstore::kChatTable,
    msgstore::kPropsTable,
    msgstore::kMessageStreamingSidecarTable,
    "CREATE TABLE call_log (_id INTEGER PRIMARY KEY AUTOINCREMENT , jid_row_id INTEGER , from_me "
    "INTEGER , call_id TEXT , transaction_id INTEGER , timestamp INTEGER , video_call INTEGER , "
    "duration  INTEGER , call_result INTEGER , bytes_transferred INTEGER)",
    "CREATE UNIQUE INDEX call_log_key_index on call_log (jid_row_id, from_me, call_id, "
    "transaction_id)",
    "CREATE TABLE call_log_participant_v2 (_id INTEGER PRIMARY KEY AUTOINCREMENT, call_log_row_id "
    "INTEGER, jid_row_id  INTEGER, call_result INTEGER)",
    msgstore::kCallLogParticipantKeyIndex,
    "CREATE TABLE messages_quotes (_id INTEGER PRIMARY KEY AUTOINCREMENT, key_remote_jid TEXT NOT "
    "NULL, key_from_me INTEGER, key_id TEXT NOT NULL, status INTEGER, needs_push INTEGER, data "
    "TEXT, timestamp INTEGER, media_url TEXT, media_mime_type TEXT, media_wa_type TEXT, media_size "
    "INTEGER, media_name TEXT, media_caption TEXT, media_hash TEXT, media_duration INTEGER, origin "
    "INTEGER, latitude REAL, longitude REAL, thumb_image TEXT, remote_resource TEXT, "
    "received_timestamp INTEGER, send_timestamp INTEGER, receipt_server_timestamp INTEGER, "
    "receipt_device_timestamp INTEGER, read_device_timestamp INTEGER, played_device_timestamp "
    "INTEGER, raw_data BLOB, recipient_count INTEGER, participant_hash TEXT, starred INTEGER, "
    "quoted_row_id INTEGER, mentioned_jids TEXT, multicast_id TEXT, edit_version INTEGER, "
    "media_enc_hash TEXT, payment_transaction_id TEXT, forwarded INTEGER, preview_type INTEGER, "
    "send_count INTEGER)",
    "CREATE TABLE group_participants_history (_id INTEGER PRIMARY KEY AUTOINCREMENT, timestamp "
    "DATETIME NOT NULL, gjid TEXT NOT NULL, jid TEXT NOT NULL, action INTEGER NOT NULL, old_phash "
    "TEXT NOT NULL, new_phash TEXT NOT NULL)",
    msgstore::kMissedCallLogsTable,
    msgstore::kMissedCallLogsKeyIndex,
    msgstore::kMissedCallLogParticipantTable,
    msgstore::kMissedCallLogParticipantsKeyIndex,
    msgstore::kMessageProductTable,
    "INSERT INTO messages(_id, key_remote_jid, key_from_me, key_id, status, needs_push, data, "
    "timestamp, media_url, media_mime_type, media_wa_type, media_size, media_name, media_hash, "
    "media_duration, origin, latitude, longitude, thumb_image, remote_resource, "
    "received_timestamp, send_timestamp, receipt_server_timestamp, receipt_device_timestamp, "
    "raw_data, recipient_count, media_caption) VALUES (1, '-1', 0, '-1', -1, 0, NULL, 0, NULL, "
    "NULL, -1, -1, NULL, NULL, 0, 0, 0, 0, NULL, NULL, -1, -1, -1, -1, NULL, NULL, NULL)",
    msgstore::kLabelsTable,
    msgstore::kLabelsIndex,
    msgstore::kLabeledJidsTable,
    msgstore::kLabeledJidsIndex,
};

}  // namespace

int CreateOlderLayout(SQLite3Wrapper& android) {
  RETURN_IF_ERROR(android.ExecuteAll(msgstore::kSettings));
  return android.ExecuteAll(g_sqls_vec);
}

}  // namespace quendal::older_to_android
