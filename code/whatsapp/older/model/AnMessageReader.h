// The reader of Android's older `messages` table. It adds the senders it meets, and the memberships
// and preview thumbnails it finds, to gWhatsAppData.

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "whatsapp/older/model/AnMessageFillers.h"

namespace quendal {

// By chat JID, each chat's messages in table order.
using MessagesByChat = ByText<std::vector<MMessageInfo>>;

// What the rows of one database are read with. A table that cannot be read is logged and counts as
// empty: not every version of the app has them.
struct AnSideTables {
  explicit AnSideTables(SQLite3Wrapper& db);

  // 0, unless one of them is there and could not be read.
  int code() const;

  MissedCallMap missed_calls;
  ParticipantHistoryMap participant_history;
  TemplateTexts templates;

 private:
  int code_ = kOk;
};

// Reads the whole table into memory. A chat all of whose messages are dropped gets an empty list.
// Returns 0, 1304 or 1307.
[[nodiscard]] int GetAnMessages(SQLite3Wrapper& db, MessagesByChat& messages);

// The same reading, a row at a time: `visit` gets the chat and its message, or null for one that is
// dropped. Events are not yet split per member.
[[nodiscard]] int ForEachAnMessage(
    SQLite3Wrapper& db,
    const std::function<void(const std::string& chat_jid, MMessageInfo* message)>& visit);

int GetAnMissedCall(SQLite3Wrapper& db, MissedCallMap& missed_calls);
int GetAnGroupParticipantsHistory(SQLite3Wrapper& db, ParticipantHistoryMap& history);

// False for the app's placeholder rows and for status posts.
bool IsChatMessage(std::string_view chat_jid, int64_t timestamp);

// The same for a row of `messages`; also false when it lacks a column that every message needs.
bool IsChatMessage(const DbOneLineData& row);

// Runs the fillers on a fresh message. False, with a line in the log, when it is to be dropped.
bool FillAnMessage(const DbOneLineData& row, AnSideTables& side_tables, MMessageInfo& message);

void LogDroppedMessage(int64_t row_id);

}  // namespace quendal
