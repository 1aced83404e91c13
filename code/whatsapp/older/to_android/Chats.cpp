#include "whatsapp/older/to_android/Chats.h"

#include <algorithm>

#include "common/TimeUtil.h"
#include "whatsapp/model/ContactId.h"
#include "whatsapp/older/OlderFrame.h"
#include "whatsapp/older/to_android/Steps.h"

namespace quendal::older_to_android {
namespace {

constexpr std::string_view kSessionQuery =
    "SELECT Z_PK, ZCONTACTJID, ZPARTNERNAME, ZGROUPINFO, ZARCHIVED, ZUNREADCOUNT "
    "FROM ZWACHATSESSION ORDER BY Z_PK";

constexpr std::string_view kCompleteChatList =
    "update chat_list set message_table_id = ?1, last_message_table_id = ?1, "
    "last_read_message_table_id = ?1, sort_timestamp = ?2 where key_remote_jid = ?3";

// The highest of each among a chat's messages; they need not be of the same one.
struct Latest {
  int64_t row_id = 0;
  int64_t timestamp = 0;
};

bool IsStatusSession(std::string_view jid) {
  return Contains(jid, "@status") || Contains(jid, "status@");
}

bool IsDigits(std::string_view text) { return text.find_first_not_of("0123456789") == text.npos; }

// When a group with an id of the form "<creator>-<seconds>" was created, in milliseconds; else 0.
int64_t GetDateFromJid(std::string_view jid) {
  const std::string_view user = UserPartOf(jid);
  const size_t hyphen = user.find('-');
  if (ServerOf(jid) != kJidServerGroup || hyphen == user.npos) return 0;
  const std::string_view seconds = user.substr(hyphen + 1);
  if (!IsDigits(user.substr(0, hyphen)) || !IsDigits(seconds)) return 0;
  return TruncateToInt64(static_cast<double>(LeadingInteger(seconds)) * kMillisecondsPerSecond);
}

// This layout knows no linked ids or channels; they pass for people.
void ConvertJidToAndroid(std::string_view jid, Row& row) {
  const JidType type = JidTypeOfServer(ServerOf(jid));
  row.Set("user", UserPartOf(jid));
  row.Set("server", ServerOf(jid));
  row.Set("type", type == kJidTypeGroup || type == kJidTypeBroadcast ? type : kJidTypeUser);
  row.Set("raw_string", jid);
}

int InsertAndroidChatListRecord(TableWriter& chat_list, const IosChat& chat,
                                const ResultRow& session) {
  return chat_list.Insert([&](Row& row) {
    row.Set("key_remote_jid", chat.jid);
    row.Set("subject", NullIf(session["ZGROUPINFO"].IsNull(), chat.subject));
    row.Set("creation", NullIfZero(GetDateFromJid(chat.jid)));
    row.Set("archived", NullIfZero(session["ZARCHIVED"].AsInt()));
    row.Set("unseen_message_count", NullIfZero(session["ZUNREADCOUNT"].AsInt()));
  });
}

int InsertAndroidChatRecord(TableWriter& chat_table, const IosChat& chat, int64_t jid_row_id,
                            Latest latest) {
  return chat_table.Insert([&](Row& row) {
    row.Set("jid_row_id", jid_row_id);
    row.Set("hidden", 0);
    row.Set("subject", chat.subject);
    row.Set("created_timestamp", NullIfZero(GetDateFromJid(chat.jid)));
    row.Set("display_message_row_id", NullIfZero(latest.row_id));
    row.Set("last_message_row_id", NullIfZero(latest.row_id));
    row.Set("last_read_receipt_sent_message_row_id", NullIfZero(latest.row_id));
    row.Set("sort_timestamp", NullIfZero(latest.timestamp));
  });
}

// One pass over the table. Asking chat by chat would fetch every row through the index.
int ReadLatest(SQLite3Wrapper& android, StringMap<Latest>& by_chat) {
  const auto note = [&](const ResultRow& row) {
    const Latest message = {row.at(1).Int(), row.at(2).Int()};
    if (const auto known = by_chat.find(row.at(0).TextView()); known != by_chat.end()) {
      known->second = {message.row_id, std::max(message.timestamp, known->second.timestamp)};
    } else {
      by_chat.emplace(row.at(0).TextView(), message);
    }
  };
  return android.ForEachRow("SELECT key_remote_jid, _id, timestamp FROM messages ORDER BY _id",
                            note);
}

}  // namespace

const IosChat* FindChat(const IosChatMapVec& chats, int64_t session_key) {
  for (const IosChatMap& level : chats) {
    if (const auto chat = level.find(session_key); chat != level.end()) return &chat->second;
  }
  return nullptr;
}

std::string_view GetValueFromIosChatMapVec(const IosChatMapVec& chats, int64_t session_key,
                                           std::string_view cell) {
  const IosChat* chat = FindChat(chats, session_key);
  if (chat == nullptr) return {};
  if (cell == "jid") return chat->jid;
  return cell == "subject" ? chat->subject : std::string_view();
}

int ConvertChatSession(SQLite3Wrapper& ios, SQLite3Wrapper& android, IosChatMapVec& chats,
                       AndroidJidIdMap& jid_ids) {
  TableWriter jid_table(android, "jid");
  TableWriter chat_list(android, "chat_list");
  StringMap<size_t> sessions_met;

  const auto convert = [&](const ResultRow& session) {
    RETURN_IF_ERROR(CheckStopQuietly());
    IosChat chat = {session["ZCONTACTJID"].AsText(), session["ZPARTNERNAME"].AsText()};
    if (IsStatusSession(chat.jid)) return kOk;

    RETURN_IF_ERROR(InsertAndroidJidRecord(jid_table, chat.jid, jid_ids));
    const size_t level = sessions_met[chat.jid]++;
    if (level == 0) RETURN_IF_ERROR(InsertAndroidChatListRecord(chat_list, chat, session));
    if (level == chats.size()) chats.emplace_back();
    chats[level].emplace(session["Z_PK"].AsInt(), std::move(chat));
    return kOk;
  };
  return Framed([&] { return ios.ForEachRow(kSessionQuery, convert); });
}

int InsertAndroidJidRecord(TableWriter& jid_table, std::string_view jid, AndroidJidIdMap& jid_ids) {
  if (ServerOf(jid).empty()) jid = {};
  if (jid_ids.contains(jid)) return kOk;
  RETURN_IF_ERROR(jid_table.Insert([&](Row& row) { ConvertJidToAndroid(jid, row); }));
  jid_ids.emplace(jid, jid_table.row_id());
  return kOk;
}

int UpdateChatRecord(SQLite3Wrapper& android, const IosChatMap& chats,
                     const AndroidJidIdMap& jid_ids) {
  return Framed([&] {
    StringMap<Latest> latest_by_chat;
    RETURN_IF_ERROR(ReadLatest(android, latest_by_chat));

    PreparedQuery complete(android, kCompleteChatList);
    TableWriter chat_table(android, "chat");
    for (const auto& [key, chat] : chats) {
      RETURN_IF_ERROR(CheckStopQuietly());
      const Latest latest = latest_by_chat[chat.jid];
      RETURN_IF_ERROR(complete.Execute({latest.row_id, latest.timestamp, chat.jid}, kErrorWrite));
      if (const auto jid_id = jid_ids.find(chat.jid); jid_id != jid_ids.end()) {
        RETURN_IF_ERROR(InsertAndroidChatRecord(chat_table, chat, jid_id->second, latest));
      }
    }
    return kOk;
  });
}

int DelectInvalidChatRecord(SQLite3Wrapper& android) {
  return android.Execute(
      "DELETE FROM chat_list WHERE key_remote_jid LIKE '%@broadcast%' AND message_table_id = 0");
}

}  // namespace quendal::older_to_android
