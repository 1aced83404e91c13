// The state of one merge into Android.
//
// The *backup* is the phone's own database, and is only read. The *transfer* is the converted one,
// and is extended. An *old id* is a row id in the backup, a *new id* one in the transfer.

#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/StringUtil.h"
#include "job/LeftOut.h"
#include "sqlite/Row.h"
#include "sqlite/Sqlite3Wrapper.h"

namespace quendal::WhatsappStandardAndroid {

// The id of no row.
inline constexpr int64_t kNoId = 0;

// A row of `jid`.
struct WAMemberInfo {
  int64_t new_id = kNoId;
  int64_t old_id = kNoId;
  std::optional<int64_t> type;  // None where the row's `type` holds no integer, and is written so.
  bool is_new = false;          // Still to be written.
  std::string raw_string;
};

// Where a message stands among those of its chat, by time and then by place.
struct Newest {
  int64_t timestamp = INT64_MIN;
  int64_t sort_id = 0;
  int64_t row_id = kNoId;

  auto operator<=>(const Newest&) const = default;
};

// A row of `chat`.
struct WAChat {
  int64_t new_id = kNoId;
  std::vector<int64_t> old_ids;  // A contact can have a chat by number and another by linked id.
  int64_t jid_row_id = kNoId;
  int64_t last_message_row_id = kNoId;
  int64_t sort_timestamp = 0;
  int64_t created_timestamp = 0;
  bool is_group = false;
  bool is_new = false;
  bool is_hidden = false;                  // As the transfer holds it.
  std::optional<bool> is_hidden_on_phone;  // Where the backup has the chat too.
  bool has_changes = false;  // A message of the backup is copied into it, or a held one changed.
  Newest newest;             // Of the messages that the merge writes or changes.
  bool is_newest_unknown = false;  // A held message that was its newest changed its time.
  std::string subject;
  std::string jid;
};

// A row of `group_participant_user`, and what is to become of it.
struct WAGroupMember {
  enum Change { kUnchanged, kNew, kUpdate, kQuit };

  Change change = kUnchanged;
  int64_t id = kNoId;
  int64_t rank = 0;
  int64_t add_timestamp = 0;
  int64_t group_jid_row_id = kNoId;
  int64_t user_jid_row_id = kNoId;
};

// The side tables in which a message is expected to have rows.
enum MsgType {
  kKindNone = 0,
  kKindMedia = 1,
  kKindContact = 2,
  kKindEphemeralSetting = 3,
  kKindCall = 4,
  kKindLocation = 5,
  kKindLink = 6,
  kKindViewOnce = 7,
  kKindSystem = 9,
  kKindSystemParticipants = 10,
  kKindThumbnail = 11,
  kKindQuoted = 12,
};

// The `action_type` of a message that is no event.
inline constexpr int64_t kActionNone = 0;

// A row of the backup's `message`, renumbered for the transfer.
struct WAMessage {
  bool IsEvent() const { return action_type != kActionNone; }

  int64_t old_id = kNoId;
  int64_t new_id = kNoId;
  int64_t chat_row_id = kNoId;
  int64_t sender_jid_row_id = kNoId;
  int64_t sort_id = 0;
  int64_t message_type = 0;
  int64_t action_type = 0;
  int64_t starred = 0;
  int64_t status = 0;
  int64_t origin = 0;
  int64_t recipient_count = 0;
  int64_t broadcast = 0;
  int64_t timestamp = 0;  // Milliseconds since 1970.
  bool from_me = false;
  std::string text_data;
  std::string key_id;
  std::string sender_jid;  // The text of the phone's sender, to tell events apart.
  // As the phone holds them, NULL too: the times of its receipts, a hash of the members that a
  // group message went to, its add-ons (reactions and the like), and where to look for its side
  // rows.
  std::optional<int64_t> received_timestamp;
  std::optional<int64_t> receipt_server_timestamp;
  std::optional<std::string> participant_hash;
  std::optional<int64_t> origination_flags;
  std::optional<int64_t> lookup_tables;
  std::optional<int64_t> message_add_on_flags;
  std::optional<int64_t> view_mode;
  std::bitset<kKindQuoted + 1> kinds;  // By MsgType.
};

// The `message` row that a copy of `message` writes, through `row.Set(Column, Value)`: a Row, or
// what takes some of its values.
void FillMessage(const WAMessage& message, auto& row) {
  row.Set("_id", message.new_id);
  row.Set("chat_row_id", message.chat_row_id);
  row.Set("from_me", message.from_me);
  row.Set("key_id", message.key_id);  // May be empty, but not NULL.
  row.Set("sender_jid_row_id", message.sender_jid_row_id);
  row.Set("status", message.status);
  row.Set("broadcast", message.broadcast);
  row.Set("recipient_count", message.recipient_count);
  row.Set("participant_hash", message.participant_hash);
  row.Set("origination_flags", message.origination_flags);
  row.Set("origin", message.origin);
  row.Set("timestamp", message.timestamp);
  row.Set("received_timestamp", message.received_timestamp);
  row.Set("receipt_server_timestamp", message.receipt_server_timestamp);
  row.Set("message_type", message.message_type);
  row.Set("text_data", NullIfEmpty(message.text_data));
  row.Set("starred", message.starred);
  row.Set("lookup_tables", message.lookup_tables);
  row.Set("message_add_on_flags", message.message_add_on_flags);
  row.Set("view_mode", message.view_mode);
  row.Set("sort_id", message.sort_id);
}

// What becomes of a row of the backup's `call_log`.
struct WACallLog {
  int64_t new_id = kNoId;
  bool is_new = false;               // Appended, rather than found in the transfer.
  std::vector<int64_t> message_ids;  // The copied messages that name the call.
};

// A row of `labels`.
struct WABLables {
  int64_t id = kNoId;
  int64_t color_id = 0;
  int64_t predefined_id = 0;
  std::string label_name;
};

// The backup's `jid_map`: linked ids and the jids that they stand for, as texts.
struct JidMap {
  enum State { kAbsent, kUnreadable, kRead };
  struct Pair {
    std::string linked_id;
    std::string jid;
  };

  State state = kAbsent;
  std::vector<Pair> pairs;
};

class AndroidData {
 public:
  // Each answers false, and stores nothing, for a record that lacks its key or repeats one.
  bool InsertWAChat(WAChat chat);
  bool InsertWAMemberInfo(WAMemberInfo jid);
  bool InsertWAGroupMember(const WAGroupMember& member);
  bool InsertWAMessage(WAMessage message);  // In ascending order of the new ids.
  bool InsertCallBackInfo(std::string_view path);

  static void InsertMsgType(MsgType kind, WAMessage& message) { message.kinds.set(kind); }
  void InsertWACallLog(int64_t old_call_id, int64_t new_message_id);
  void InsertWABLabels(int64_t old_id, int64_t new_id) { label_ids_[old_id] = new_id; }

  // Ties a jid of the backup to the stored jid of the same text, or else stores it as a new one.
  // Returns its new id; kNoId for an empty text.
  int64_t MatchOrAppendJid(WAMemberInfo jid);

  // Sets a jid of the backup aside, to join the transfer only if a copied row refers to it.
  void DeferJid(WAMemberInfo jid);

  // The new id for a jid that a copied row refers to; kNoId when the backup has no such jid.
  int64_t CarryJid(int64_t old_id);

  // Lookups add nothing. They give null, kNoId or the empty text for what is not there.
  const WAMemberInfo* FindUserInfo(std::string_view raw_string) const;
  const WAMemberInfo* FindUserInfoFromOldId(int64_t old_id) const;
  const WAMemberInfo* FindUserInfoFromNewId(int64_t new_id) const;
  int64_t GetNewJidFromText(std::string_view raw_string) const;
  int64_t GetNewJidFromOldJid(int64_t old_id) const;
  int64_t GetOldJidFromNewJid(int64_t new_id) const;
  std::string GetJidStringFromJIdId(int64_t new_id) const;
  int64_t GetLabelIdFromOldId(int64_t old_id) const;
  const WAMessage* FindMessagesInfo(std::string_view key_id) const;  // In the chat in hand.
  // The jid that a linked id stands for; any other jid is the person itself.
  std::string_view PersonOf(std::string_view jid) const;
  WAChat* FindChat(std::string_view jid);
  WAChat* FindChatOfJid(int64_t jid_row_id);

  SQLite3Wrapper backup_db_;
  SQLite3Wrapper transfer_db_;
  std::string own_jid_;
  StringMap<std::string> contact_identifier_to_chat_jid_;
  JidMap jid_map_;
  StringMap<std::string> jids_of_linked_ids_;  // From either database's `jid_map`.

  // The last value given out in the transfer.
  int64_t last_jid_id_ = 0;
  int64_t last_chat_id_ = 0;
  int64_t last_message_id_ = 0;
  int64_t last_sort_id_ = 0;
  int64_t last_member_id_ = 0;
  int64_t last_call_id_ = 0;

  std::map<std::string, WAChat, std::less<>> chats_;  // By jid.
  std::map<int64_t, WAMemberInfo> jids_;              // By new id.
  std::vector<WAGroupMember> group_members_;
  std::vector<WAMessage> messages_;                 // Those of the chat in hand that are copied.
  std::map<int64_t, WACallLog> call_logs_;          // By old id.
  std::unordered_map<int64_t, int64_t> label_ids_;  // New ids by old id.
  std::vector<std::string> media_list_;             // Device paths of the files to restore.
  LeftOut left_out_;

 private:
  StringMap<int64_t> jid_ids_by_text_;
  std::unordered_map<int64_t, int64_t> jid_ids_by_old_id_;
  std::unordered_map<int64_t, WAMemberInfo> deferred_jids_;  // By old id.
  std::unordered_map<int64_t, WAChat*> chats_by_jid_row_id_;
};

}  // namespace quendal::WhatsappStandardAndroid
