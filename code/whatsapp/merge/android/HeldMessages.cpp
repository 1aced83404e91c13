#include "whatsapp/merge/android/HeldMessages.h"

#include <algorithm>
#include <ranges>
#include <span>
#include <utility>

#include "common/TimeUtil.h"
#include "common/Unicode.h"
#include "whatsapp/android/reader/AndroidKinds.h"
#include "whatsapp/merge/TwinKey.h"

namespace quendal::WhatsappStandardAndroid {
namespace {

// Only a system message has an action.
constexpr int64_t kTypeSystem = 7;

// iOS and Android do not agree on a message's milliseconds.
int64_t SecondOf(int64_t timestamp) { return timestamp / kMillisecondsPerSecond; }

// What the app shows a message as: a business template's image is an image, and a member who
// leaves is one event whichever of the two actions says so.
bool IsSameKind(int64_t type, int64_t action, int64_t other_type, int64_t other_action) {
  if (type == other_type && action == other_action) return true;
  return KindOfAndroidMessage(type, action, false) ==
             KindOfAndroidMessage(other_type, other_action, false) &&
         MediaTypeOfAndroidType(type) == MediaTypeOfAndroidType(other_type);
}

// Whether `value`, the column `column` of `row`, is a text that reads whole: one with a NUL in it
// reads only as far as the NUL.
bool IsWholeText(const ResultRow& row, Column column, const Value& value) {
  const int position = row.PositionOf(column);
  return value.IsText() &&
         std::cmp_equal(sqlite3_column_bytes(row.statement(), position), value.content().size());
}

}  // namespace

bool IsSameText(std::string_view held, std::string_view text) {
  if (held == text) return true;
  if (IsValidUtf8(held) && IsValidUtf8(text)) return false;
  return ValidUtf8(held) == ValidUtf8(text);
}

// A hash that two keys share counts as a repeat, which asks no more than that the rest agree.
bool ChatKeys::IsUnique(std::string_view key_id) {
  if (!is_sorted_) {
    std::ranges::sort(hashes_);
    is_sorted_ = true;
  }
  return std::ranges::equal_range(hashes_, StringHash()(key_id)).size() == 1;
}

HeldMessages::HeldMessages(AndroidData& data)
    : data_(data),
      all_(data.transfer_db_,
           "SELECT _id, chat_row_id, key_id, timestamp, sort_id, from_me, sender_jid_row_id, "
           "status, starred, message_type, text_data, receipt_server_timestamp FROM message "
           "ORDER BY _id"),
      text_(data.transfer_db_, "SELECT text_data FROM message WHERE _id = ?"),
      action_(data.transfer_db_, "SELECT action_type FROM message_system WHERE message_row_id = ?"),
      caption_(data.transfer_db_,
               "SELECT media_caption FROM message_media WHERE message_row_id = ?"),
      sender_(data.transfer_db_, "SELECT raw_string FROM jid WHERE _id = ?") {}

// The same message, if the key is the app's: a conversion writes every event as the owner's, and
// may lose who acted.
int HeldMessages::IsSameMessage(const HeldRow& held, int64_t held_action, const WAMessage& message,
                                bool& is_same) {
  const bool is_event = message.IsEvent() || held_action != kActionNone;
  if (!is_event) {
    is_same = held.from_me == message.from_me;
    return kOk;
  }
  is_same = true;
  if (message.sender_jid.empty()) return kOk;
  return sender_.FirstRow({held.sender_jid_row_id}, [&](const ResultRow& row) {
    const std::string_view sender = row.at(0).TextView();
    is_same = sender.empty() || data_.PersonOf(sender) == data_.PersonOf(message.sender_jid);
  });
}

std::string_view HeldMessages::KeyOf(const HeldChat& chat, const HeldRow& held) {
  return std::string_view(chat.keys).substr(held.key_offset, held.key_size);
}

// Notes every held message in the one pass that reads them, in the order of their row ids.
int HeldMessages::Load() {
  if (is_loaded_) return kOk;
  RETURN_IF_ERROR(all_.ForEachRow({}, [&](const ResultRow& row) {
    constexpr Column kKeyId = "key_id";
    const Value key = row[kKeyId];
    const std::string_view key_id = key.TextView();
    const std::string_view text = row["text_data"].TextView();
    const Value timestamp = row["timestamp"];
    const Value receipt_server_timestamp = row["receipt_server_timestamp"];
    const Value sort_id = row["sort_id"];
    HeldChat& chat = chats_[row["chat_row_id"].Int()];
    const HeldRow& held = chat.rows.emplace_back(
        HeldRow{.row_id = row["_id"].Int(),
                .timestamp = timestamp.Int(),
                .receipt_server_timestamp = receipt_server_timestamp.Int(),
                .sort_id = sort_id.Int(),
                .sender_jid_row_id = row["sender_jid_row_id"].Int(),
                .message_type = row["message_type"].Int(),
                .status = row["status"].Int(),
                .starred = row["starred"].Int(),
                .text_hash = StringHash()(text),
                .key_offset = chat.keys.size(),
                .key_size = static_cast<uint32_t>(key_id.size()),
                .timestamp_kind = NotedInt::KindOf(timestamp),
                .receipt_server_timestamp_kind = NotedInt::KindOf(receipt_server_timestamp),
                .from_me = row["from_me"].Int() == 1,
                .has_text = !text.empty(),
                .has_plain_references = IsWholeText(row, kKeyId, key) && sort_id.IsInt()});
    chat.keys.append(key_id);
    chat.by_key.Add(static_cast<int64_t>(TwinKeyInChat(key_id, SecondOf(held.timestamp))),
                    std::ssize(chat.rows) - 1);
    chat.newest = std::max(chat.newest, {held.timestamp, held.sort_id, held.row_id});
  }));
  for (HeldChat& chat : std::views::values(chats_)) {
    chat.by_key.Seal();
    const std::span entries = chat.by_key.entries();
    for (size_t at = 0; at < entries.size(); ++at) {
      const int64_t key = entries[at].key;
      chat.rows[entries[at].row_id].is_key_alone =
          (at == 0 || entries[at - 1].key != key) &&
          (at + 1 == entries.size() || entries[at + 1].key != key);
    }
  }
  is_loaded_ = true;
  return kOk;
}

// A chat's twins mostly come in the order in which its held rows lie. Where the row after the last
// twin has the message's key id, and no other row of the chat its key, it is all that the index
// would give.
bool HeldMessages::IsNextTwin(const HeldChat& chat, const WAMessage& message) {
  if (chat.next >= chat.rows.size() || message.key_id.empty()) return false;
  const HeldRow& next = chat.rows[chat.next];
  return next.is_key_alone && KeyOf(chat, next) == message.key_id;
}

HeldMessages::HeldChat* HeldMessages::ChatOf(int64_t chat) {
  if (chat_in_hand_ != chat) {
    const auto found = chats_.find(chat);
    chat_in_hand_ = chat;
    held_in_hand_ = found != chats_.end() ? &found->second : nullptr;
  }
  return held_in_hand_;
}

// The app keeps a caption as the message's text, the conversion in `media_caption` alone, which is
// looked up only where it may count. A held text is read only where it is not the phone's.
int HeldMessages::TextOf(const HeldRow& held, std::string_view phone_text,
                         std::optional<size_t>& phone_hash, HeldTwin& twin) {
  const auto read = [&](const ResultRow& row) { twin.text = row.at(0).TextView(); };
  twin.text.clear();
  if (!held.has_text) {
    if (phone_text.empty()) return kOk;
    return caption_.FirstRow({held.row_id}, read);
  }
  if (!phone_hash) phone_hash = StringHash()(phone_text);
  twin.is_phone_text = held.text_hash == *phone_hash;
  if (twin.is_phone_text) return kOk;
  return text_.FirstRow({held.row_id}, read);
}

int HeldMessages::FindTwin(const WAMessage& message, ChatKeys& phone_keys, HeldTwin& twin) {
  RETURN_IF_ERROR(Load());
  twin.row_id = kNoId;
  candidates_.clear();
  int held_of_key = 0;
  std::optional<size_t> text_hash;  // Of the phone's text, once a candidate asks.
  HeldChat* chat = ChatOf(message.chat_row_id);
  if (chat == nullptr) return kOk;
  const auto key = static_cast<int64_t>(TwinKeyInChat(message.key_id, SecondOf(message.timestamp)));
  const RowIndex::Entry next{.key = key, .row_id = static_cast<int64_t>(chat->next)};
  const std::span<const RowIndex::Entry> entries =
      IsNextTwin(*chat, message) ? std::span(&next, 1) : chat->by_key.Find(key);
  for (const RowIndex::Entry& entry : entries) {
    HeldRow& held = chat->rows[entry.row_id];
    if (KeyOf(*chat, held) != message.key_id) continue;
    ++held_of_key;
    if (held.is_taken) continue;
    int64_t held_action = kActionNone;
    if (held.message_type == kTypeSystem) {
      RETURN_IF_ERROR(action_.QueryInt({held.row_id}, held_action));
    }
    bool is_same = false;
    RETURN_IF_ERROR(IsSameMessage(held, held_action, message, is_same));
    if (!is_same) continue;
    HeldTwin candidate{.row_id = held.row_id,
                       .sort_id = held.sort_id,
                       .sender_jid_row_id = held.sender_jid_row_id,
                       .message_type = held.message_type,
                       .status = held.status,
                       .starred = held.starred,
                       .has_plain_references = held.has_plain_references,
                       .timestamp = {held.timestamp, held.timestamp_kind},
                       .receipt_server_timestamp = {held.receipt_server_timestamp,
                                                    held.receipt_server_timestamp_kind}};
    RETURN_IF_ERROR(TextOf(held, message.text_data, text_hash, candidate));
    const bool is_alike = IsSameKind(candidate.message_type, held_action, message.message_type,
                                     message.action_type) &&
                          (message.IsEvent() || candidate.is_phone_text ||
                           IsSameText(candidate.text, message.text_data)) &&
                          SecondOf(held.timestamp) == SecondOf(message.timestamp);
    candidates_.push_back({.row = &held, .held = std::move(candidate), .is_alike = is_alike});
  }

  const bool is_key_unique_here = !message.key_id.empty() && held_of_key == 1;
  const auto twin_of_phone = std::ranges::find_if(candidates_, [&](const Candidate& candidate) {
    return candidate.is_alike || (is_key_unique_here && phone_keys.IsUnique(message.key_id));
  });
  if (twin_of_phone == candidates_.end()) return kOk;
  twin = std::move(twin_of_phone->held);
  twin_of_phone->row->is_taken = true;
  chat->next = twin_of_phone->row - chat->rows.data() + 1;
  return kOk;
}

Newest HeldMessages::NewestOf(int64_t chat) const {
  const auto found = chats_.find(chat);
  return found != chats_.end() ? found->second.newest : Newest{};
}

}  // namespace quendal::WhatsappStandardAndroid
