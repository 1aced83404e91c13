// What the merge reads of the phone's message database, where each step reads it. Set-up checks
// them all at once, so that an older database is refused with every column that it lacks.

#pragma once

#include <string_view>

namespace quendal::WhatsappStandardAndroid {

inline constexpr char kJidQuery[] = "SELECT _id,type,raw_string FROM jid ORDER BY _id";
inline constexpr char kBackupChatQuery[] =
    "SELECT c._id as old_id,j.raw_string,subject,created_timestamp,sort_timestamp,hidden "
    "FROM chat c JOIN jid j ON c.jid_row_id = j._id ORDER BY c._id";
inline constexpr char kPlaceQuery[] = "SELECT chat_row_id, sort_id, _id, key_id FROM message";
// The messages of a chat among a range of ids.
inline constexpr char kMessageQuery[] =
    "SELECT m._id, from_me, key_id, sender_jid_row_id, status, broadcast, recipient_count, origin, "
    "timestamp, message_type, text_data, starred, lookup_tables, "
    "ifnull(action_type, 0) as action_type, j.raw_string AS sender "
    "FROM message as m LEFT JOIN message_system as ms ON m._id = ms.message_row_id "
    "LEFT JOIN jid j ON j._id = m.sender_jid_row_id "
    "WHERE m._id BETWEEN ? AND ? AND m.chat_row_id = ?";
inline constexpr char kBackupCallQuery[] =
    "SELECT _id, jid_row_id, from_me, call_id, transaction_id, timestamp, video_call, duration, "
    "call_result, is_dnd_mode_on, bytes_transferred, group_jid_row_id, is_joinable_group_call, "
    "call_creator_device_jid_row_id, call_random_id, call_type, offer_silence_reason "
    "FROM call_log ORDER BY _id";
inline constexpr char kParticipantQuery[] =
    "SELECT call_log_row_id, jid_row_id, call_result FROM call_log_participant_v2 "
    "ORDER BY call_log_row_id, rowid";

inline constexpr std::string_view kPhoneQueries[] = {
    kJidQuery, kBackupChatQuery, kPlaceQuery, kMessageQuery, kBackupCallQuery, kParticipantQuery,
};

}  // namespace quendal::WhatsappStandardAndroid
