#include "whatsapp/merge/android/HeldMessages.h"

#include <algorithm>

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
      all_(data.transfer_db_, "SELECT _id, chat_row_id, key_id, timestamp, sort_id FROM message"),
      one_(data.transfer_db_,
           "SELECT chat_row_id, key_id, sort_id, from_me, sender_jid_row_id, status, starred, "
           "message_type, text_data, timestamp FROM message WHERE _id = ?"),
      action_(data.transfer_db_, "SELECT action_type FROM message_system WHERE message_row_id = ?"),
      caption_(data.transfer_db_,
               "SELECT media_caption FROM message_media WHERE message_row_id = ?"),
      sender_(data.transfer_db_, "SELECT raw_string FROM jid WHERE _id = ?") {}

// The same message, if the key is the app's: a conversion writes every event as the owner's, and
// may lose who acted.
int HeldMessages::IsSameMessage(const ResultRow& held, int64_t held_action,
                                const WAMessage& message, bool& is_same) {
  const bool is_event = message.IsEvent() || held_action != kActionNone;
  if (!is_event) {
    is_same = (held["from_me"].Int() == 1) == message.from_me;
    return kOk;
  }
  is_same = true;
  if (message.sender_jid.empty()) return kOk;
  return sender_.FirstRow({held["sender_jid_row_id"].Int()}, [&](const ResultRow& row) {
    const std::string_view sender = row.at(0).TextView();
    is_same = sender.empty() || data_.PersonOf(sender) == data_.PersonOf(message.sender_jid);
  });
}

// The app keeps a caption as the message's text, the conversion in `media_caption` alone, which is
// looked up only where it may count.
int HeldMessages::TextOf(int64_t row_id, const ResultRow& held, std::string_view phone_text,
                         std::string& text) {
  text = held["text_data"].TextView();
  if (!text.empty() || phone_text.empty()) return kOk;
  return caption_.FirstRow({row_id}, [&](const ResultRow& row) { text = row.at(0).TextView(); });
}

int HeldMessages::FindTwin(const WAMessage& message, ChatKeys& phone_keys, HeldTwin& twin) {
  RETURN_IF_ERROR(by_key_.BuildOnce(all_, [&](const ResultRow& row) {
    const int64_t chat = row["chat_row_id"].Int();
    const int64_t timestamp = row["timestamp"].Int();
    Newest& newest = newest_[chat];
    newest = std::max(newest, {timestamp, row["sort_id"].Int(), row["_id"].Int()});
    return TwinKey(chat, row["key_id"].TextView(), SecondOf(timestamp));
  }));

  twin.row_id = kNoId;
  candidates_.clear();
  int held_of_key = 0;
  for (const auto& entry :
       by_key_.Find(TwinKey(message.chat_row_id, message.key_id, SecondOf(message.timestamp)))) {
    RETURN_IF_ERROR(one_.FirstRow({entry.row_id}, [&](const ResultRow& held) {
      if (held["chat_row_id"].Int() != message.chat_row_id ||
          held["key_id"].TextView() != message.key_id) {
        return kOk;
      }
      ++held_of_key;
      if (taken_.contains(entry.row_id)) return kOk;
      int64_t held_action = kActionNone;
      if (held["message_type"].Int() == kTypeSystem) {
        RETURN_IF_ERROR(action_.QueryInt({entry.row_id}, held_action));
      }
      bool is_same = false;
      RETURN_IF_ERROR(IsSameMessage(held, held_action, message, is_same));
      if (!is_same) return kOk;
      HeldTwin candidate{.row_id = entry.row_id,
                         .sort_id = held["sort_id"].Int(),
                         .sender_jid_row_id = held["sender_jid_row_id"].Int(),
                         .message_type = held["message_type"].Int(),
                         .status = held["status"].Int(),
                         .starred = held["starred"].Int()};
      RETURN_IF_ERROR(TextOf(entry.row_id, held, message.text_data, candidate.text));
      const bool is_alike = IsSameKind(candidate.message_type, held_action, message.message_type,
                                       message.action_type) &&
                            (message.IsEvent() || IsSameText(candidate.text, message.text_data)) &&
                            SecondOf(held["timestamp"].Int()) == SecondOf(message.timestamp);
      candidates_.push_back({.held = std::move(candidate), .is_alike = is_alike});
      return kOk;
    }));
  }

  const bool is_key_unique_here = !message.key_id.empty() && held_of_key == 1;
  const auto twin_of_phone = std::ranges::find_if(candidates_, [&](const Candidate& candidate) {
    return candidate.is_alike || (is_key_unique_here && phone_keys.IsUnique(message.key_id));
  });
  if (twin_of_phone == candidates_.end()) return kOk;
  twin = std::move(twin_of_phone->held);
  taken_.insert(twin.row_id);
  return kOk;
}

Newest HeldMessages::NewestOf(int64_t chat) const {
  const auto found = newest_.find(chat);
  return found != newest_.end() ? found->second : Newest{};
}

}  // namespace quendal::WhatsappStandardAndroid
