#include "whatsapp/android/MsgstoreSchema.h"

#include <iterator>

namespace quendal {
namespace {

enum Editions { kBoth, kPersonalOnly, kBusinessOnly };

struct Statement {
  std::string_view sql;
  Editions editions = kBoth;
};

constexpr Statement g_sqls_vec[] = {
    {msgstore::kChatListTable},
    {"CREATE TABLE messages(_id INTEGER PRIMARY KEY AUTOINCREMENT, key_remote_jid TEXT NOT NULL, "
     "key_from_me INTEGER, key_id TEXT NOT NULL, status INTEGER, needs_push INTEGER, data TEXT, "
     "timestamp INTEGER,\t\tmedia_url TEXT, media_mime_type TEXT, media_wa_type TEXT, media_size "
     "INTEGER, media_name TEXT, media_hash TEXT, media_duration INTEGER, origin INTEGER, latitude "
     "REAL, longitude REAL, thumb_image TEXT,\t\tremote_resource TEXT, received_timestamp INTEGER, "
     "send_timestamp INTEGER, receipt_server_timestamp INTEGER, receipt_device_timestamp "
     "INTEGER,\t\traw_data  BLOB, recipient_count INTEGER, media_caption TEXT, mentioned_jids "
     "TEXT, quoted_row_id INTEGER,\t\tstarred INTEGER,forwarded INTEGER,read_device_timestamp "
     "INTEGER,played_device_timestamp INTEGER,participant_hash TEXT,multicast_id TEXT,edit_version "
     "INTEGER,media_enc_hash TEXT,payment_transaction_id TEXT,\t\tpreview_type INTEGER,send_count "
     "INTEGER,lookup_tables INTEGER,future_message_type INTEGER,message_add_on_flags INTEGER)"},
    {msgstore::kJidTable},
    {msgstore::kJidRawStringIndex},
    {msgstore::kJidKeyNewIndex},
    {msgstore::kChatTable},
    {msgstore::kPropsTable},
    {msgstore::kMessageStreamingSidecarTable},
    {"CREATE TABLE message_quoted (message_row_id INTEGER PRIMARY KEY AUTOINCREMENT, chat_row_id "
     "INTEGER NOT NULL, parent_message_chat_row_id INTEGER NOT NULL, from_me INTEGER NOT NULL, "
     "sender_jid_row_id INTEGER, key_id TEXT NOT NULL, timestamp INTEGER, message_type INTEGER, "
     "origin INTEGER, text_data TEXT, payment_transaction_id TEXT, lookup_tables INTEGER)"},
    {msgstore::kMissedCallLogsTable},
    {msgstore::kMissedCallLogsKeyIndex},
    {msgstore::kMissedCallLogParticipantTable},
    {msgstore::kMissedCallLogParticipantsKeyIndex},
    {msgstore::kMessageProductTable},
    {msgstore::kLabelsTable, kPersonalOnly},
    {"CREATE TABLE labels (_id INTEGER PRIMARY KEY AUTOINCREMENT, label_name TEXT, predefined_id "
     "INTEGER, color_id INTEGER, sort_id INTEGER NOT NULL DEFAULT 0)",
     kBusinessOnly},
    {msgstore::kLabelsIndex},
    {msgstore::kLabeledJidsTable},
    {msgstore::kLabeledJidsIndex},
    {"CREATE TABLE message_ephemeral_setting (message_row_id INTEGER PRIMARY KEY, setting_duration "
     "INTEGER, setting_reason INTEGER, user_jid_row_id_csv TEXT)"},
    {"CREATE TABLE message(_id INTEGER PRIMARY KEY AUTOINCREMENT, chat_row_id INTEGER NOT NULL, "
     "from_me INTEGER NOT NULL, key_id TEXT NOT NULL, sender_jid_row_id INTEGER, status INTEGER, "
     "broadcast INTEGER, recipient_count INTEGER, participant_hash TEXT, origination_flags "
     "INTEGER, origin INTEGER, timestamp INTEGER, received_timestamp INTEGER, "
     "receipt_server_timestamp INTEGER, message_type INTEGER, text_data TEXT, starred INTEGER, "
     "lookup_tables INTEGER, message_add_on_flags INTEGER, view_mode INTEGER, sort_id INTEGER NOT "
     "NULL DEFAULT 0)"},
    {"CREATE TABLE message_media (message_row_id INTEGER PRIMARY KEY, chat_row_id INTEGER, "
     "autotransfer_retry_enabled INTEGER, multicast_id TEXT, media_job_uuid TEXT, transferred "
     "INTEGER, transcoded INTEGER, file_path TEXT, file_size INTEGER, suspicious_content INTEGER, "
     "trim_from INTEGER, trim_to INTEGER, face_x INTEGER, face_y INTEGER, media_key BLOB, "
     "media_key_timestamp INTEGER, width INTEGER, height INTEGER, has_streaming_sidecar INTEGER, "
     "gif_attribution INTEGER, thumbnail_height_width_ratio REAL, direct_path TEXT, "
     "first_scan_sidecar BLOB, first_scan_length INTEGER, message_url TEXT, mime_type TEXT, "
     "file_length INTEGER, media_name TEXT ,file_hash TEXT, media_duration INTEGER, page_count "
     "INTEGER, enc_file_hash TEXT, partial_media_hash TEXT, partial_media_enc_hash TEXT, "
     "is_animated_sticker INTEGER, original_file_hash TEXT, mute_video INTEGER DEFAULT 0, "
     "media_caption TEXT, media_upload_handle TEXT)"},
    {"CREATE TABLE message_text (message_row_id INTEGER PRIMARY KEY, description TEXT, page_title "
     "TEXT, url TEXT, font_style INTEGER, text_color INTEGER, background_color INTEGER, "
     "preview_type INTEGER, invite_link_group_type INTEGER NOT NULL DEFAULT 0, counter_abuse_token "
     "TEXT)"},
    {"CREATE TABLE message_location (message_row_id INTEGER PRIMARY KEY, chat_row_id INTEGER, "
     "latitude REAL, longitude REAL, place_name TEXT, place_address TEXT, url TEXT, "
     "live_location_share_duration INTEGER, live_location_sequence_number INTEGER, "
     "live_location_final_latitude REAL, live_location_final_longitude REAL, "
     "live_location_final_timestamp INTEGER, map_download_status INTEGER)"},
    {"CREATE TABLE message_vcard(_id INTEGER PRIMARY KEY AUTOINCREMENT, message_row_id INTEGER, "
     "vcard TEXT)"},
    {"CREATE TABLE message_event (message_row_id INTEGER PRIMARY KEY, is_canceled INTEGER DEFAULT "
     "0, name TEXT NOT NULL, description TEXT, location_latitude REAL, location_longitude REAL, "
     "location_name TEXT, location_address TEXT, join_link TEXT, start_time DATETIME NOT NULL, "
     "end_time DATETIME, chat_row_id INTEGER, event_state INTEGER NOT NULL DEFAULT 0, "
     "allow_extra_guests INTEGER, is_schedule_call INTEGER, has_reminder INTEGER, "
     "reminder_offset_sec INTEGER, show_upcoming_banner INTEGER)"},
    {"CREATE TABLE group_past_participant_user (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "group_jid_row_id INTEGER NOT NULL, user_jid_row_id INTEGER NOT NULL, is_leave INTEGER NOT "
     "NULL, timestamp INTEGER)"},
    {"CREATE TABLE group_participant_user (_id INTEGER PRIMARY KEY AUTOINCREMENT, group_jid_row_id "
     "INTEGER NOT NULL, user_jid_row_id INTEGER NOT NULL, rank INTEGER, pending INTEGER, "
     "add_timestamp INTEGER, label TEXT, join_method INTEGER)"},
    {"CREATE TABLE group_participant_device (_id INTEGER PRIMARY KEY AUTOINCREMENT, "
     "group_participant_row_id INTEGER NOT NULL, device_jid_row_id INTEGER NOT NULL, "
     "sent_sender_key INTEGER, sent_add_on_sender_key INTEGER)"},
    {"CREATE TABLE message_system (message_row_id INTEGER PRIMARY KEY, action_type INTEGER NOT "
     "NULL)"},
    {"CREATE TABLE message_system_chat_participant (message_row_id INTEGER, user_jid_row_id "
     "INTEGER)"},
    {"CREATE TABLE labeled_jid (_id INTEGER PRIMARY KEY AUTOINCREMENT, label_id INTEGER NOT NULL, "
     "jid_row_id INTEGER NOT NULL)",
     kBusinessOnly},
    {"CREATE TABLE message_view_once_media (message_row_id INTEGER PRIMARY KEY, state INTEGER NOT "
     "NULL)"},
    {"CREATE TABLE message_thumbnail (message_row_id INTEGER PRIMARY KEY, thumbnail BLOB)"},
    {"CREATE TABLE call_log (_id INTEGER PRIMARY KEY AUTOINCREMENT, jid_row_id INTEGER, from_me "
     "INTEGER, call_id TEXT, transaction_id INTEGER, timestamp INTEGER, video_call INTEGER, "
     "duration INTEGER, call_result INTEGER, is_dnd_mode_on INTEGER, bytes_transferred INTEGER, "
     "group_jid_row_id INTEGER NOT NULL DEFAULT 0, is_joinable_group_call INTEGER, "
     "call_creator_device_jid_row_id INTEGER NOT NULL DEFAULT 0, call_random_id TEXT, "
     "call_link_row_id INTEGER NOT NULL  DEFAULT 0, call_type INTEGER, offer_silence_reason "
     "INTEGER, scheduled_id TEXT)"},
    {"CREATE TABLE call_log_participant_v2 (_id INTEGER PRIMARY KEY AUTOINCREMENT, call_log_row_id "
     "INTEGER, jid_row_id INTEGER, call_result INTEGER)"},
    {msgstore::kCallLogParticipantKeyIndex},
    {"CREATE TABLE message_call_log (message_row_id INTEGER PRIMARY KEY, call_log_row_id INTEGER)"},
};

}  // namespace

std::vector<std::string_view> MsgstoreSchema(bool is_business) {
  const Editions left_out = is_business ? kPersonalOnly : kBusinessOnly;
  std::vector schema(std::begin(msgstore::kSettings), std::end(msgstore::kSettings));
  for (const Statement& statement : g_sqls_vec) {
    if (statement.editions != left_out) schema.push_back(statement.sql);
  }
  return schema;
}

}  // namespace quendal
