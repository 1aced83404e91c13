// The fillers that make a message of a row of Android's older `messages` table. They run in the
// order given here, for the later read what the earlier set, and return false when the row lacks a
// column or cannot be used.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/StringUtil.h"
#include "whatsapp/older/model/DbQuery.h"
#include "whatsapp/older/model/MWhatsAppData.h"

namespace quendal {

using MissedCallMap = std::unordered_map<int64_t, MCallLogType>;  // By message row id.
using ParticipantHistoryMap = StringMap<std::string>;             // JIDs by participant hash.

// The texts of `message_template`, read at the first search. Keep one for the whole database.
struct TemplateTexts {
  explicit TemplateTexts(SQLite3Wrapper& database) : db(&database) {}

  SQLite3Wrapper* db;
  std::optional<int> read_code;
  std::unordered_map<int64_t, std::string> by_row_id;
};

bool UpdateAnMessageType(const DbOneLineData& row, MMessageInfo& message,
                         const MissedCallMap& missed_calls);

// The chat, key, times, text and state.
bool UpdateAnMsgCommonInfo(const DbOneLineData& row, MMessageInfo& message,
                           TemplateTexts& templates);

// The members whom a group or broadcast event names.
bool UpdateAnGroupMemberJid(MMessageInfo& message, const DbOneLineData& row,
                            const ParticipantHistoryMap& history);

bool UpdateAnMediaInfo(MMessageInfo& message, const DbOneLineData& row);

// Also adds the sender to the model's contacts.
bool UpdateAnMsgSender(const DbOneLineData& row, MMessageInfo& message);

// For a finished message: enters those whom an event names among its group's members, if the model
// has that group, as active when they were added and inactive otherwise.
void UpdateAnGroupMemberActive(const MMessageInfo& message);

// Appends a finished message. An event that iOS shows per member is appended once for each, under
// new key ids.
void UpdateAnMsgList(std::vector<MMessageInfo>& messages, MMessageInfo&& message);

// Gives the message the text of its template, if it has one. Returns the code of reading the table.
int SearchDataFromFtsContent(int64_t row_id, MMessageInfo& message, TemplateTexts& templates);

// The rules that the fillers of the newer layout have in common with these.

void ReadColumnsOfBothLayouts(const DbOneLineData& row, MMessageInfo& message);
MMessageKind MissedCallKind(MCallLogType call);
bool NamesMembers(MMessageKind kind);
bool IsLinkPreview(const MMessageInfo& message);
bool IsAnMessageNeeded(const MMessageInfo& message);

// Settles `group_members` and `group_member` of an event, given those that its row lists. When it
// lists none they come from the row's participant hash, else they are `last_resort`, if given.
bool SettleGroupMembers(MMessageInfo& message, const std::optional<std::string>& listed,
                        const DbOneLineData& row, const ParticipantHistoryMap& history,
                        const std::string* last_resort = nullptr);

// The sender of a message whose `from_me` and JIDs are given.
void SetSender(MMessageInfo& message, bool from_me, const std::string& chat_jid,
               const std::string& remote_resource);

}  // namespace quendal
