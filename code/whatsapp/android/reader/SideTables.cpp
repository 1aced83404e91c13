#include "whatsapp/android/reader/SideTables.h"

namespace quendal {
namespace {

PreparedQuery Optional(SQLite3Wrapper& source, LocatedText sql,
                       PreparedQuery::Tables tables = PreparedQuery::kOptional) {
  return PreparedQuery(source, sql, tables);
}

int _GetAnMissedCall(SQLite3Wrapper& source, SideTables& tables) {
  return AllowMissingTable(
      source.ForEachRow("SELECT * FROM missed_call_logs", [&](const ResultRow& row) {
        tables.missed_call_is_video[row["message_row_id"].Int()] = row["video_call"].Int() == 1;
      }));
}

int GetCallMedia(SQLite3Wrapper& source, SideTables& tables) {
  return Optional(source, "SELECT call_id, video_call FROM call_log")
      .ForEachRow({}, [&](const ResultRow& row) {
        tables.call_is_video.emplace(row["call_id"].Text(), row["video_call"].Int() == 1);
      });
}

int _GetParticipantDealObjectLists(SQLite3Wrapper& source, SideTables& tables) {
  return AllowMissingTable(
      source.ForEachRow("SELECT * FROM message_system_chat_participant", [&](const ResultRow& row) {
        auto& participants = tables.event_participants[row["message_row_id"].Int()];
        participants.push_back(row["user_jid_row_id"].Int());
      }));
}

int _GetContacts(SQLite3Wrapper& source, SideTables& tables) {
  // A contact card that cannot be read leaves the message's text as it is.
  return Optional(source, "SELECT message_row_id, vcard FROM message_vcard ORDER BY rowid",
                  PreparedQuery::kOptionalColumns)
      .ForEachRow({}, [&](const ResultRow& row) {
        tables.contact_cards[row["message_row_id"].Int()] += row["vcard"].TextView();
      });
}

int _GetMediaOldName(SQLite3Wrapper& source, SideTables& tables) {
  return Optional(source, "SELECT message_row_id, old_data FROM message_system_value_change")
      .ForEachRow({}, [&](const ResultRow& row) {
        tables.old_names.emplace(row["message_row_id"].Int(), row["old_data"].TextView());
      });
}

int GetCallParticipants(SQLite3Wrapper& source, SideTables& tables) {
  return Optional(source,
                  "SELECT call_log_row_id, jid_row_id, call_result FROM call_log_participant_v2")
      .ForEachRow({}, [&](const ResultRow& row) {
        tables.call_participants[row["call_log_row_id"].Int()].push_back(
            {row["jid_row_id"].Int(), row["call_result"].Int()});
      });
}

}  // namespace

SideTables::SideTables(SQLite3Wrapper& source)
    : quote(source, "SELECT * FROM message_quoted WHERE message_row_id = ?"),
      legacy_quote(source, "SELECT * FROM messages_quotes WHERE _id = ?"),
      template_text(source,
                    "SELECT content_text_data FROM message_template WHERE message_row_id = ?"),
      view_once(source, "SELECT state FROM message_view_once_media WHERE message_row_id = ?"),
      ephemeral_setting(Optional(
          source,
          "SELECT setting_duration FROM message_ephemeral_setting WHERE message_row_id = ?")),
      event(Optional(source, "SELECT * FROM message_event WHERE message_row_id = ?")),
      location(Optional(source, "SELECT * FROM message_location WHERE message_row_id = ?")),
      thumbnail(Optional(source, "SELECT thumbnail FROM message_thumbnail WHERE message_row_id = ?",
                         PreparedQuery::kOptionalColumns)),
      call(Optional(
          source,
          "SELECT c.* FROM message_call_log m JOIN call_log c ON c._id = m.call_log_row_id "
          "WHERE m.message_row_id = ?",
          PreparedQuery::kOptionalColumns)) {}

int SideTables::Load(SQLite3Wrapper& source, bool legacy) {
  RETURN_IF_ERROR(_GetAnMissedCall(source, *this));
  RETURN_IF_ERROR(GetCallMedia(source, *this));
  if (legacy) return kOk;
  RETURN_IF_ERROR(_GetParticipantDealObjectLists(source, *this));
  RETURN_IF_ERROR(_GetContacts(source, *this));
  RETURN_IF_ERROR(_GetMediaOldName(source, *this));
  return GetCallParticipants(source, *this);
}

}  // namespace quendal
