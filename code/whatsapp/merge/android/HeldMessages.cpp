#include "whatsapp/merge/android/HeldMessages.h"

#include <optional>

#include "common/TimeUtil.h"
#include "common/Unicode.h"
#include "whatsapp/android/reader/AndroidKinds.h"

namespace quendal::WhatsappStandardAndroid {
namespace {

// iOS and Android do not agree on a message's milliseconds.
int64_t SecondOf(int64_t timestamp) { return timestamp / kMillisecondsPerSecond; }

// Equal for the messages of one key in one chat, and seldom otherwise. Messages without a key go by
// their second. Only this is kept in memory, never the texts.
int64_t KeyOf(int64_t chat_row_id, std::string_view key_id, int64_t timestamp) {
  constexpr uint64_t kSpread = 0x9E3779B97F4A7C15;  // Keeps chat row ids apart from small hashes.
  const uint64_t of_key =
      key_id.empty() ? static_cast<uint64_t>(SecondOf(timestamp)) : StringHash()(key_id);
  return static_cast<int64_t>(of_key ^ (static_cast<uint64_t>(chat_row_id) * kSpread));
}

// What the app shows a message as: a link and a text are one, and so are the two actions by which
// a member leaves.
bool IsSameKind(int64_t type, int64_t action, int64_t other_type, int64_t other_action) {
  return KindOfAndroidMessage(type, action, false) ==
             KindOfAndroidMessage(other_type, other_action, false) &&
         MediaTypeOfAndroidType(type) == MediaTypeOfAndroidType(other_type);
}

// A conversion stores a text that is not valid UTF-8 in its repaired form.
bool IsSameText(std::string_view held, std::string_view text) {
  if (held == text) return true;
  if (IsValidUtf8(held) && IsValidUtf8(text)) return false;
  return ValidUtf8(held) == ValidUtf8(text);
}

// The app keeps a caption as the message's text, the conversion in `media_caption` alone.
bool HasText(const ResultRow& held, std::string_view text) {
  const std::string_view own = held["text_data"].TextView();
  return IsSameText(own, text) ||
         (own.empty() && IsSameText(held["media_caption"].TextView(), text));
}

}  // namespace

HeldMessages::HeldMessages(AndroidData& data)
    : data_(data),
      all_(data.transfer_db_, "SELECT _id, chat_row_id, key_id, timestamp FROM message"),
      one_(data.transfer_db_,
           "SELECT m.chat_row_id, key_id, from_me, message_type, text_data, m.timestamp, "
           "file_path, media_caption, ifnull(action_type, 0) AS action_type, "
           "j.raw_string AS sender FROM message m "
           "LEFT JOIN message_media mm ON mm.message_row_id = m._id "
           "LEFT JOIN message_system ms ON ms.message_row_id = m._id "
           "LEFT JOIN jid j ON j._id = m.sender_jid_row_id WHERE m._id = ?"),
      backup_file_(data.backup_db_,
                   "SELECT file_path FROM message_media WHERE message_row_id = ?") {}

// The same message, if the key is the app's: a conversion writes every event as the owner's, and
// may lose who acted.
bool HeldMessages::IsSameMessage(const ResultRow& held, const WAMessage& message) const {
  const bool is_event = message.IsEvent() || held["action_type"].Int() != kActionNone;
  if (!is_event) return (held["from_me"].Int() == 1) == message.from_me;
  const std::string_view sender = held["sender"].TextView();
  return sender.empty() || message.sender_jid.empty() ||
         data_.PersonOf(sender) == data_.PersonOf(message.sender_jid);
}

int HeldMessages::FindTwin(const WAMessage& message, bool is_key_unique, int64_t& twin) {
  RETURN_IF_ERROR(by_key_.BuildOnce(all_, [](const ResultRow& row) {
    return KeyOf(row["chat_row_id"].Int(), row["key_id"].TextView(), row["timestamp"].Int());
  }));

  twin = kNoId;
  candidates_.clear();
  int held_of_key = 0;
  for (const auto& entry :
       by_key_.Find(KeyOf(message.chat_row_id, message.key_id, message.timestamp))) {
    RETURN_IF_ERROR(one_.FirstRow({entry.row_id}, [&](const ResultRow& held) {
      if (held["chat_row_id"].Int() != message.chat_row_id ||
          held["key_id"].TextView() != message.key_id) {
        return;
      }
      ++held_of_key;
      if (taken_.contains(entry.row_id) || !IsSameMessage(held, message)) return;
      const int64_t action = held["action_type"].Int();
      const bool is_alike = IsSameKind(held["message_type"].Int(), action, message.message_type,
                                       message.action_type) &&
                            (message.IsEvent() || HasText(held, message.text_data)) &&
                            SecondOf(held["timestamp"].Int()) == SecondOf(message.timestamp);
      candidates_.push_back({entry.row_id, is_alike, !held["file_path"].TextView().empty()});
    }));
  }

  const bool needs_alike = message.key_id.empty() || held_of_key > 1 || !is_key_unique;
  std::optional<bool> needs_file;  // Asked only of a message that has a twin.
  for (const Candidate& candidate : candidates_) {
    if (needs_alike && !candidate.is_alike) continue;
    // A twin without the file would leave the phone's file behind, and take the place of the
    // copy that a later run finds.
    if (!candidate.has_file) {
      if (!needs_file) RETURN_IF_ERROR(HasMediaFile(message, needs_file.emplace()));
      if (*needs_file) continue;
    }
    twin = candidate.row_id;
    break;
  }
  if (twin != kNoId) taken_.insert(twin);
  return kOk;
}

// A file counts only if a copy would bring it along; otherwise each run would add another copy.
int HeldMessages::HasMediaFile(const WAMessage& message, bool& has_file) {
  has_file = false;
  if (!message.kinds[kKindMedia]) return kOk;
  return backup_file_.FirstRow(
      {message.old_id}, [&](const ResultRow& row) { has_file = !row.at(0).TextView().empty(); });
}

}  // namespace quendal::WhatsappStandardAndroid
