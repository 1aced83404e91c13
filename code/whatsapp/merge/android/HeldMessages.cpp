#include "whatsapp/merge/android/HeldMessages.h"

#include <optional>

#include "common/TimeUtil.h"

namespace quendal::WhatsappStandardAndroid {
namespace {

// iOS and Android do not agree on a message's milliseconds.
int64_t SecondOf(int64_t timestamp) { return timestamp / kMillisecondsPerSecond; }

// Equal for twins, and seldom otherwise. Only this is kept in memory, never the texts.
int64_t Fingerprint(std::string_view key_id, int64_t timestamp) {
  return static_cast<int64_t>(StringHash()(key_id)) ^ SecondOf(timestamp);
}

// The app keeps a caption as the message's text, the conversion in `media_caption` alone.
bool HasText(const ResultRow& held, std::string_view text) {
  const std::string_view own = held["text_data"].TextView();
  return own == text || (own.empty() && held["media_caption"].TextView() == text);
}

}  // namespace

// The key names a message. Events of two members may share a key, so the sender of an event counts
// too: as a person, whom one database may know by linked id and the other by number.
bool HeldMessages::IsTwin(const ResultRow& held, const WAMessage& message) const {
  return held["chat_row_id"].Int() == message.chat_row_id &&
         held["key_id"].TextView() == message.key_id &&
         (held["from_me"].Int() == 1) == message.from_me &&
         held["message_type"].Int() == message.message_type &&
         held["action_type"].Int() == message.action_type &&
         (!message.IsEvent() ||
          data_.PersonOf(held["sender"].TextView()) == data_.PersonOf(message.sender_jid)) &&
         HasText(held, message.text_data) &&
         SecondOf(held["timestamp"].Int()) == SecondOf(message.timestamp);
}

HeldMessages::HeldMessages(AndroidData& data)
    : data_(data),
      all_(data.transfer_db_, "SELECT _id, key_id, timestamp FROM message"),
      one_(data.transfer_db_,
           "SELECT m.chat_row_id, key_id, from_me, message_type, text_data, m.timestamp, "
           "file_path, media_caption, ifnull(action_type, 0) AS action_type, "
           "j.raw_string AS sender FROM message m "
           "LEFT JOIN message_media mm ON mm.message_row_id = m._id "
           "LEFT JOIN message_system ms ON ms.message_row_id = m._id "
           "LEFT JOIN jid j ON j._id = m.sender_jid_row_id WHERE m._id = ?"),
      backup_file_(data.backup_db_,
                   "SELECT file_path FROM message_media WHERE message_row_id = ?") {}

int HeldMessages::FindTwin(const WAMessage& message, int64_t& twin) {
  RETURN_IF_ERROR(by_fingerprint_.BuildOnce(all_, [](const ResultRow& row) {
    return Fingerprint(row["key_id"].TextView(), row["timestamp"].Int());
  }));

  twin = kNoId;
  std::optional<bool> needs_file;  // Asked only of a message that has a twin.
  for (const auto& candidate :
       by_fingerprint_.Find(Fingerprint(message.key_id, message.timestamp))) {
    if (taken_.contains(candidate.row_id)) continue;
    bool is_twin = false;
    bool has_file = false;
    RETURN_IF_ERROR(one_.FirstRow({candidate.row_id}, [&](const ResultRow& held) {
      is_twin = IsTwin(held, message);
      has_file = !held["file_path"].TextView().empty();
    }));
    if (!is_twin) continue;
    // A twin without the file would leave the phone's file behind, and take the place of the
    // copy that a later run finds.
    if (!has_file) {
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
