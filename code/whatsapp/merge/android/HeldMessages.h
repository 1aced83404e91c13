#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

// The key ids of the backup's messages of one chat, by their hashes, sorted only when a twin needs
// them.
class ChatKeys {
 public:
  // A message of the chat, by the StringHash of its key id.
  void Add(size_t key_hash) { hashes_.push_back(key_hash); }

  // Whether no other message of the chat has this key.
  bool IsUnique(std::string_view key_id);

  // For the next chat.
  void Clear() {
    hashes_.clear();
    is_sorted_ = false;
  }

 private:
  std::vector<size_t> hashes_;
  bool is_sorted_ = false;
};

// Whether two texts are one, where a conversion stored one in its repaired form.
bool IsSameText(std::string_view held, std::string_view text);

// A number column's held value as far as it tells a twin's row apart: an integer, NULL, or
// anything else, which tells nothing.
class NotedInt {
 public:
  enum Kind : uint8_t { kInt, kNull, kOther };

  static Kind KindOf(const Value& held) {
    if (held.IsInt()) return kInt;
    return held.IsNull() ? kNull : kOther;
  }

  NotedInt() = default;
  NotedInt(int64_t value, Kind kind) : value_(value), kind_(kind) {}

  // Whether a column that holds it surely holds something other than `value`, as SQLite's `IS NOT`
  // sees it.
  bool IsSurelyNot(const Value& value) const {
    if (kind_ == kOther) return false;
    if (value.IsNull()) return kind_ == kInt;
    return value.IsInt() && (kind_ == kNull || value.Int() != value_);
  }

 private:
  int64_t value_ = 0;
  Kind kind_ = kOther;
};

// What the row that stays may keep of a held message.
struct HeldTwin {
  int64_t row_id = kNoId;
  int64_t sort_id = 0;
  int64_t sender_jid_row_id = kNoId;
  int64_t message_type = 0;
  int64_t status = 0;
  int64_t starred = 0;
  std::string text;            // In `text_data`, or else a converted caption; not where:
  bool is_phone_text = false;  // It is the phone's text, as its hash tells.
  // Its key id is a text that reads whole and its place an integer, so that a copy of the phone's
  // message that has its id and place holds its references as they are stored.
  bool has_plain_references = false;
  // The columns that a round trip changes most often, by which a twin's row is known to change
  // without comparing every column.
  NotedInt timestamp;
  NotedInt receipt_server_timestamp;
};

// The messages that the transfer held before the merge. They are noted at the first question, which
// comes before the first message is written.
class HeldMessages {
 public:
  explicit HeldMessages(AndroidData& data);

  // Finds the message that a copy of `message` would repeat, and that is not yet the twin of
  // another: one that its chat held under the same key id, of the same direction, and for
  // an event of the same person where both name one. The app's own key tells messages apart, so
  // what a conversion rewrites (an event's text or direction, broken bytes, a lost actor) does not.
  // Only where the key is empty, or not the only one of its chat on either side (`phone_keys` for
  // the phone's), must the kind, the text and the second agree too. Its row id is kNoId when there
  // is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, ChatKeys& phone_keys, HeldTwin& twin);

  // The newest message that the transfer held in a chat, once a twin was looked for.
  Newest NewestOf(int64_t chat) const;

 private:
  struct HeldRow;
  struct HeldChat;
  struct Candidate {
    HeldRow* row;
    HeldTwin held;
    bool is_alike;  // Of the same kind, text and second as well.
  };

  // What finding a twin and the row that stays ask of a held message, noted in the one pass that
  // indexes them all, so that no candidate is read again. Its text is kept as a hash, and is read
  // only where that is not the phone's; its key id is kept whole, as a hash may name two.
  struct HeldRow {
    int64_t row_id;
    int64_t timestamp;
    int64_t receipt_server_timestamp;
    int64_t sort_id;
    int64_t sender_jid_row_id;
    int64_t message_type;
    int64_t status;
    int64_t starred;
    size_t text_hash;   // StringHash of `text_data`.
    size_t key_offset;  // Of its key id in its chat's `keys`.
    uint32_t key_size;
    NotedInt::Kind timestamp_kind;
    NotedInt::Kind receipt_server_timestamp_kind;
    bool from_me;
    bool has_text;
    bool has_plain_references;
    bool is_key_alone = false;  // No other message of its chat has its TwinKeyInChat.
    bool is_taken = false;      // Each held message stands for one of the phone's at most.
  };

  // The held messages of one chat. A store holds its messages as they came, so that a chat's rows
  // lie among every other chat's; noted together, the twins of a chat that the merge takes in turn
  // find their notes, keys and index where those of the one before lay, not across the whole store.
  struct HeldChat {
    std::vector<HeldRow> rows;  // In the order of their row ids.
    std::string keys;           // The key ids of `rows`, one after the other.
    RowIndex by_key;            // Of each row's TwinKeyInChat, its place in `rows`.
    Newest newest;
    size_t next = 0;  // The place after the last twin taken.
  };

  [[nodiscard]] int Load();
  HeldChat* ChatOf(int64_t chat);
  static bool IsNextTwin(const HeldChat& chat, const WAMessage& message);
  static std::string_view KeyOf(const HeldChat& chat, const HeldRow& held);
  int IsSameMessage(const HeldRow& held, int64_t held_action, const WAMessage& message,
                    bool& is_same);
  int TextOf(const HeldRow& held, std::string_view phone_text, std::optional<size_t>& phone_hash,
             HeldTwin& twin);

  const AndroidData& data_;
  PreparedQuery all_;
  PreparedQuery text_;
  PreparedQuery action_;
  PreparedQuery caption_;
  PreparedQuery sender_;
  bool is_loaded_ = false;
  std::unordered_map<int64_t, HeldChat> chats_;  // By chat.
  // The chat of the message looked up last, which the next one is mostly of.
  std::optional<int64_t> chat_in_hand_;
  HeldChat* held_in_hand_ = nullptr;
  std::vector<Candidate> candidates_;  // Of the message in hand.
};

}  // namespace quendal::WhatsappStandardAndroid
