#pragma once

#include <string_view>
#include <unordered_set>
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

// The messages that the transfer held before the merge. They are noted at the first question, which
// comes before the first message is written.
class HeldMessages {
 public:
  explicit HeldMessages(AndroidData& data);

  // Finds the message beside which a copy of `message` would add nothing, and that is not yet the
  // twin of another: one that its chat held under the same key id, of the same direction, and for
  // an event of the same person where both name one. The app's own key tells messages apart, so
  // what a conversion rewrites (an event's text or direction, broken bytes, a lost actor) does not.
  // Only where the key is empty, or not the only one of its chat on either side (`phone_keys` for
  // the phone's), must the kind, the text and the second agree too. A twin without a media file
  // does not stand for a message that has one. kNoId when there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, ChatKeys& phone_keys, int64_t& twin);

 private:
  struct Candidate {
    int64_t row_id;
    bool is_alike;  // Of the same kind, text and second as well.
    bool has_file;
  };

  bool IsSameMessage(const ResultRow& held, int64_t held_action, const WAMessage& message) const;
  int HasMediaFile(const WAMessage& message, bool& has_file);

  const AndroidData& data_;
  PreparedQuery all_;
  PreparedQuery one_;
  PreparedQuery backup_file_;
  RowIndex by_key_;
  std::vector<Candidate> candidates_;  // Of the message in hand.
  std::unordered_set<int64_t> taken_;  // Each held message stands for one of the phone's at most.
};

}  // namespace quendal::WhatsappStandardAndroid
