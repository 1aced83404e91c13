// Exported with the older converter, for a host's own use and for debugging. The conversion calls
// none of them.

#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "whatsapp/older/model/AnMessageReader.h"

namespace quendal {

int64_t CurrentUtcTime();
int64_t UtcTimeStampToIOSTimeStamp(int64_t unix_seconds);
std::string IOSTimeStampToString(int64_t ios_seconds);  // In local time.

std::string StringJoin(std::string_view separator, const std::vector<std::string>& texts);

// What precedes the first at sign, the first unprintable byte and ":ABPerson"; else the whole text.
std::string JidToWhatsAppID(std::string_view jid);
std::string DeleteInvaildChar(std::string_view text);
std::string GuidFromConatcIdentifier(std::string_view identifier);

// Stands in for an SQL function that the triggers of the iOS address book call. Its result is 1.
void ab_update_value_from_trigger(sqlite3_context* context, int count, sqlite3_value** arguments);

// Sets a cell of a snapshot row if its column is declared for such a value, and logs otherwise.
void SetValue(DbOneLineData& row, Column column, Value value);

uint32_t GetMsgSizeDebug(const MessagesByChat& messages);

// Logs the names of the tables.
int CheckDbTable(SQLite3Wrapper& db);

std::ostream& operator<<(std::ostream& out, const MContact& contact);
std::ostream& operator<<(std::ostream& out, const MMessageInfo& message);
std::ostream& operator<<(std::ostream& out, const MChatInfo& chat);

// Writes the model's chats and messages as text, if the file can be opened.
void WriteAnMessagesToFile(const std::string& path);

}  // namespace quendal
