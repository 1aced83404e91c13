#include "whatsapp/older/model/AnMessageReader.h"

#include <utility>

#include "whatsapp/android/reader/SideTables.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/model/OlderNames.h"

namespace quendal {
namespace {

constexpr size_t kShortestChatJid = 5;

int ForEachRowOf(SQLite3Wrapper& db, const char* table, auto&& visit,
                 SourceLocation where = SourceLocation::current()) {
  return DbQuery(db, {Concat("SELECT * FROM ", table), where}).ForEachRow({}, visit);
}

}  // namespace

AnSideTables::AnSideTables(SQLite3Wrapper& db) : templates(db) {
  code_ = AllowMissingTable(GetAnMissedCall(db, missed_calls));
  if (code_ != kOk) return;
  code_ = AllowMissingTable(GetAnGroupParticipantsHistory(db, participant_history));
}

int AnSideTables::code() const {
  return code_ != kOk ? code_ : AllowMissingTable(templates.read_code.value_or(kOk));
}

int GetAnMessages(SQLite3Wrapper& db, MessagesByChat& messages) {
  return ForEachAnMessage(db, [&](const std::string& chat_jid, MMessageInfo* message) {
    std::vector<MMessageInfo>& chat = messages[chat_jid];
    if (message != nullptr) UpdateAnMsgList(chat, std::move(*message));
  });
}

int ForEachAnMessage(SQLite3Wrapper& db,
                     const std::function<void(const std::string&, MMessageInfo*)>& visit) {
  AnSideTables side_tables(db);
  const int code = ForEachRowOf(db, kAnTableNameMessages, [&](const DbOneLineData& row) {
    if (!IsChatMessage(row)) return;
    MMessageInfo message;
    const bool kept = FillAnMessage(row, side_tables, message);
    if (kept) UpdateAnGroupMemberActive(message);
    visit(row["key_remote_jid"].text, kept ? &message : nullptr);
  });
  if (code != kOk) Log(kLogError, "%s: %d", "GetAnMessages", code);
  return code;
}

int GetAnMissedCall(SQLite3Wrapper& db, MissedCallMap& missed_calls) {
  return LogCode(ForEachRowOf(db, kAnTableNameMissedCallLogs, [&](const DbOneLineData& row) {
    if (!row.HasAll({"message_row_id", "video_call"})) return;
    missed_calls[row["message_row_id"].int_value] =
        row["video_call"].int_value == 1 ? MCallLogType::kVideo : MCallLogType::kVoice;
  }));
}

int GetAnGroupParticipantsHistory(SQLite3Wrapper& db, ParticipantHistoryMap& history) {
  const auto add = [&](const DbOneLineData& row) {
    if (row.HasAll({"jid", "new_phash"})) history[row["new_phash"].text] = row["jid"].text;
  };
  return LogCode(ForEachRowOf(db, kAnTableNameGroupParticipantsHistory, add));
}

bool IsChatMessage(std::string_view chat_jid, int64_t timestamp) {
  return chat_jid.size() >= kShortestChatJid && timestamp != 0 && chat_jid != kStatusJid;
}

bool IsChatMessage(const DbOneLineData& row) {
  return row.HasAll({"_id", "key_remote_jid", "timestamp", "thumb_image", "latitude", "longitude",
                     "media_wa_type", "media_size"}) &&
         IsChatMessage(row["key_remote_jid"].text, row["timestamp"].int_value);
}

bool FillAnMessage(const DbOneLineData& row, AnSideTables& side_tables, MMessageInfo& message) {
  UpdateAnMessageType(row, message, side_tables.missed_calls);
  UpdateAnMsgCommonInfo(row, message, side_tables.templates);
  const bool kept = IsAnMessageNeeded(message) &&
                    UpdateAnGroupMemberJid(message, row, side_tables.participant_history) &&
                    UpdateAnMediaInfo(message, row) && UpdateAnMsgSender(row, message);
  if (!kept) LogDroppedMessage(row["_id"].int_value);
  return kept;
}

void LogDroppedMessage(int64_t row_id) { Log(kLogTrace, "Unprocess msg: id(%lld)", row_id); }

}  // namespace quendal
