/*
 * Small conversions of times, identifiers and cells, and a readable text dump of the model. The
 * dump is built from stream operators that call each other: a chat prints its members through the
 * contact operator, and the file writer prints each chat and then its messages. The operators for
 * chats and messages also look into gWhatsAppData for the own contact, contacts and groups, so
 * their output is meaningful only while the model is filled.
 */
#include "whatsapp/older/to_ios/Utilities.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <ostream>
#include <ranges>
#include <utility>

#include "common/Log.h"
#include "common/OwnFileStream.h"
#include "common/TimeUtil.h"
#include "whatsapp/older/to_ios/ModelUpkeep.h"

namespace quendal {
namespace {

std::string DateAndTime(int64_t unix_seconds) {
  return UtcTimeStampToString(unix_seconds, "%Y-%m-%d %H:%M:%S");
}

// Integers and reals fit each other's columns.
SqliteValueType FamilyOf(SqliteValueType type) {
  return type == SqliteValueType::kReal ? SqliteValueType::kInteger : type;
}

}  // namespace

int64_t CurrentUtcTime() { return std::time(nullptr); }

int64_t UtcTimeStampToIOSTimeStamp(int64_t unix_seconds) {
  return IosSecondsFromUnix(unix_seconds);
}

std::string IOSTimeStampToString(int64_t ios_seconds) {
  // Adding the offset turns seconds of the iOS epoch back into Unix seconds, which the formatter
  // expects.
  return DateAndTime(ios_seconds + kIosEpochOffset);
}

std::string StringJoin(std::string_view separator, const std::vector<std::string>& texts) {
  return StrUtil::Join(texts, separator);
}

std::string JidToWhatsAppID(std::string_view jid) {
  return std::string(jid.substr(0, jid.find('@')));
}

// Cuts the text at the first byte outside space to tilde and drops all that follows: "ab\ncd"
// gives "ab", not "abcd". Bytes of non-ASCII UTF-8 characters end the text too.
std::string DeleteInvaildChar(std::string_view text) {
  return {text.begin(),
          std::ranges::find_if_not(text, [](char c) { return c >= ' ' && c <= '~'; })};
}

std::string GuidFromConatcIdentifier(std::string_view identifier) {
  return std::string(identifier.substr(0, identifier.find(":ABPerson")));
}

void ab_update_value_from_trigger(sqlite3_context* context, int /*count*/,
                                  sqlite3_value** /*arguments*/) {
  sqlite3_result_int(context, 1);
}

void SetValue(DbOneLineData& row, Column column, Value value) {
  DbDataInfo* cell = nullptr;
  // Both types are reduced to their family first, so an integer may go into a real column and the
  // reverse, while text for an integer column is refused. The caller is not told of a refusal;
  // only the log shows it.
  if (row.GetData(column, cell) && FamilyOf(cell->decl_type) == FamilyOf(value.type())) {
    cell->Assign(value);
  } else {
    Log(kLogError, "%s: %s", __func__, column.name());
  }
}

uint32_t GetMsgSizeDebug(const MessagesByChat& messages) {
  uint32_t count = 0;
  for (const auto& of_chat : std::views::values(messages)) count += of_chat.size();
  return count;
}

int CheckDbTable(SQLite3Wrapper& db) {
  std::vector<std::string> names;
  const auto add = [&](const ResultRow& row) { names.push_back(row["tbl_name"].Text()); };
  // Only entries of type table are asked for, so indexes, views and triggers do not show up in the
  // list.
  RETURN_IF_ERROR(
      LogCode(db.ForEachRow("select tbl_name from sqlite_master where type = 'table'", add)));
  Log(kLogInfo, "[%s]", names.empty() ? "Database is empty" : StrUtil::Join(names, ","));
  return kOk;
}

std::ostream& operator<<(std::ostream& out, const MContact& contact) {
  return out << FormatLogText(
             "first_name(%s) middle_name(%s) last_name(%s) display_name(%s) jid(%s)",
             contact.first_name, contact.middle_name, contact.last_name, contact.display_name,
             contact.jid);
}

std::ostream& operator<<(std::ostream& out, const MMessageInfo& message) {
  const MContact& sender = message.sender;
  // The display name stands for the sender, or the JID if there is no name.
  out << "sender(" << (sender.display_name.empty() ? sender.jid : sender.display_name) << ") ";
  // A message of one's own shows when it was sent, any other when it was received; the two times
  // are separate fields of the message.
  if (sender == gWhatsAppData.own_contact) {
    out << "sender_time(" << DateAndTime(message.timestamp) << ") ";
  } else {
    out << "receive_time(" << DateAndTime(message.received_timestamp) << ") ";
  }
  if (message.type == MMessageKind::kText) return out << "text(" << message.data << ")";
  const MMediaInfo& media = message.media;
  return out << FormatLogText("media[mime(%s) path(%s) size(%lld) duration(%lld)]", media.mime_type,
                              media.file_path, media.media_size, media.duration);
}

std::ostream& operator<<(std::ostream& out, const MChatInfo& chat) {
  const MWhatsAppData& model = gWhatsAppData;
  out << "subject(" << GetChatSubject(chat) << ")";
  // Contacts are looked up before groups. A JID found in neither map prints its subject alone,
  // without a member list.
  if (const auto partner = model.contacts.find(chat.jid); partner != model.contacts.end()) {
    return out << "members[" << model.own_contact << " | " << partner->second << "]";
  }
  const auto group = model.groups.find(chat.jid);
  if (group == model.groups.end()) return out;
  out << "members[";
  const char* separator = "";
  for (const MContact& member : std::views::values(group->second.members)) {
    // The exchange returns the empty text for the first member and " | " from then on, so three
    // members print as "a | b | c" with no separator at either end.
    out << std::exchange(separator, " | ") << member;
  }
  return out << "]";
}

void WriteAnMessagesToFile(const std::string& path) {
  OwnFileStream file(path);
  file << "LogUser(" << gWhatsAppData.own_contact << ")\n";
  for (const MChatInfo& chat : gWhatsAppData.chats) {
    file << chat << "\n    ";
    for (const MMessageInfo& message : chat.messages) file << message << "\n    ";
    file << "\n\n";
  }
  // Closing comes before the check, so that a failure to write out the last buffered text is
  // reported as well.
  file.close();
  if (!file)
    LogWarning("The messages could not be written into {%s}: %s", path, std::strerror(errno));
}

}  // namespace quendal
