// Contact ids and the list of chats.

#include <algorithm>
#include <cstdarg>

#include "common/TimeUtil.h"
#include "whatsapp/android/reader/UnsortedChats.h"
#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"

namespace quendal {
namespace {

// Older versions of the app have no `group_type`.
std::string ChatQuery(bool with_group_type) {
  return Concat(
      "SELECT jid.raw_string AS key_remote_jid, subject, archived, unseen_row_count, "
      "sort_timestamp",
      with_group_type ? ", group_type" : "",
      " FROM chat LEFT JOIN jid ON jid_row_id = jid.ROWID "
      "WHERE sort_timestamp IS NOT NULL ORDER BY LENGTH(key_remote_jid)");
}

// The app's own chats, such as the status chat, are told from a person's by their ids.
bool IsInternalJid(std::string_view jid) {
  return jid.empty() || Contains(jid, Concat("Server@", kJidServerUser)) ||
         Contains(jid, kJidServerBroadcast) || Contains(jid, "temp");
}

// On iOS a chat's id names its media folder and its picture.
bool CanNameFile(std::string_view jid) {
  return jid != ".." &&
         std::ranges::all_of(jid, [](char c) { return c >= ' ' && c <= '~' && c != '/'; });
}

const std::string& TextOrEmpty(const std::unordered_map<int64_t, std::string>& texts, int64_t key) {
  static const std::string kEmpty;
  const auto entry = texts.find(key);
  return entry != texts.end() ? entry->second : kEmpty;
}

}  // namespace

int WhatsappAnParserAlgorithm::GetChat(bool legacy) {
  RETURN_IF_ERROR(_GetAnJid());
  RETURN_IF_ERROR(AllowMissingTable(_LoadAnLidJidMap()));
  RETURN_IF_ERROR(side_.Load(source_, legacy));

  const bool has_group_type = source_.CheckColumnExistFromDb("chat", "group_type");
  if (has_group_type) Log(kLogInfo, "Using SQL with group_type");
  const std::string sql = ChatQuery(has_group_type);

  int64_t accepted = 0;
  const int code = source_.ForEachRow(sql, [&](const ResultRow& row) {
    WhatsappChat chat = ChatOfRow(row);
    if (chat.valid) {
      chat.chat_id = ++accepted;
    } else {
      LogAt(kLogWarning, "Chat {%s} is not converted", chat.jid);
    }
    model_.InsertChatList(std::move(chat));
  });
  if (code == kErrorPrepare) {
    LogError("Sqlite error message:{%s} !!! Prepare failed after fallback, sql:{%s}",
             source_.ErrorMessage(), sql);
  }
  RETURN_IF_ERROR(code);
  RETURN_IF_ERROR(ReadChatsWithoutSortTime(source_, chats_without_sort_time_));
  LogAt(kLogInfo, "Get chat success, total count: {%d}", model_.chats_.size());
  return kOk;
}

WhatsappChat WhatsappAnParserAlgorithm::ChatOfRow(const ResultRow& row) const {
  WhatsappChat chat;
  chat.jid = row["key_remote_jid"].Text();
  chat.is_group = IsGroupJid(chat.jid);
  chat.is_broadcast = IsBroadcastJid(chat.jid);
  chat.session_type = _GetIOSSessionType(chat.is_group, chat.is_broadcast);
  chat.archived = static_cast<int32_t>(row["archived"].Int());
  chat.group_type = static_cast<int32_t>(row["group_type"].Int());
  chat.unread_count = row["unseen_row_count"].Int();
  chat.last_message_time = row["sort_timestamp"].Int() / kMillisecondsPerSecond;

  const std::string_view subject = row["subject"].TextView();
  chat.name = subject.empty() ? chat.jid.substr(0, chat.jid.find('@')) : subject;
  chat.valid = CanNameFile(chat.jid) && !(subject.empty() && IsInternalJid(chat.jid));

  const auto linked = lid_jid_map_.find(chat.jid);
  if (linked != lid_jid_map_.end() && HasJidServer(chat.jid, kJidServerLinkedId)) {
    chat.contact_identifier = linked->second;
  }
  return chat;
}

int WhatsappAnParserAlgorithm::_GetAnJid() {
  return source_.ForEachRow("SELECT _id, raw_string FROM jid", [&](const ResultRow& row) {
    jid_map_[row["_id"].Int()] = row["raw_string"].Text();
  });
}

int WhatsappAnParserAlgorithm::_LoadAnLidJidMap() {
  if (!source_.CheckTableExistFromDb("jid_map")) {
    LogAt(kLogInfo, "jid_map table not found, skip lid mapping");
    return kOk;
  }
  const auto link = [&](const ResultRow& row) {
    const auto linked_id = jid_map_.find(row["lid_row_id"].Int());
    const auto phone_id = jid_map_.find(row["jid_row_id"].Int());
    if (linked_id == jid_map_.end() || phone_id == jid_map_.end()) return;
    lid_jid_map_[linked_id->second] = phone_id->second;
    LogAt(kLogInfo, "jid_map: %s -> %s", linked_id->second, phone_id->second);
  };
  RETURN_IF_ERROR(
      LogIfFailed(source_.ForEachRow("SELECT lid_row_id, jid_row_id FROM jid_map", link),
                  "Query jid_map failed"));
  LogAt(kLogInfo, "Loaded %zu lid->jid mappings", lid_jid_map_.size());
  return kOk;
}

int WhatsappAnParserAlgorithm::_GetMessagesCount(std::string_view jid) {
  PreparedQuery query(source_, "SELECT count(*) FROM messages WHERE key_remote_jid = ?",
                      PreparedQuery::kOptionalColumns);
  int64_t count = 0;
  return !jid.empty() && query.QueryInt({jid}, count) == kOk ? static_cast<int>(count) : 0;
}

SessionType WhatsappAnParserAlgorithm::_GetIOSSessionType(bool is_group, bool is_broadcast) {
  if (is_group) return kSessionGroup;
  return is_broadcast ? kSessionBroadcast : kSessionOneToOne;
}

std::string WhatsappAnParserAlgorithm::_GetContectName(std::string_view jid) {
  return std::string(ContactNameOf(jid));
}

std::string WhatsappAnParserAlgorithm::StringPrint(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = StringPrintArguments(format, arguments);
  va_end(arguments);
  return text;
}

std::vector<std::string> StringToSplit(std::string_view text, std::string_view separator) {
  return SplitNonEmpty(text, separator);
}

const std::string& WhatsappAnParserAlgorithm::JidOfRow(int64_t jid_row_id) const {
  return TextOrEmpty(jid_map_, jid_row_id);
}

const std::string& WhatsappAnParserAlgorithm::JidOfChatRow(int64_t chat_row_id) const {
  return TextOrEmpty(model_.an_jids_, chat_row_id);
}

void WhatsappAnParserAlgorithm::EnsureUser(std::string_view jid, bool log_missing) {
  if (model_.GetUserInfo(jid, log_missing) != nullptr) return;
  MiddleData::DataManager::User user;
  user.user_part = _GetContectName(jid);
  user.jid = jid;
  model_.InsertUserList(std::move(user));
}

}  // namespace quendal
