#pragma once

#include <unordered_set>
#include <vector>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

// The messages that the transfer held before the merge. They are noted at the first question, which
// comes before the first message is written.
class HeldMessages {
 public:
  explicit HeldMessages(AndroidData& data);

  // Finds the message beside which a copy of `message` would add nothing, and that is not yet the
  // twin of another: one that its chat held under the same key id, of the same direction, and for
  // an event of the same person where both name one. The app's own key tells messages apart, so
  // what a conversion rewrites (an event's text or direction, broken bytes, a lost actor) does not.
  // Only where the key is empty, or not the only one of its chat on either side (`is_key_unique`
  // for the phone), must the kind, the text and the second agree too. A twin without a media file
  // does not stand for a message that has one. kNoId when there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, bool is_key_unique, int64_t& twin);

 private:
  struct Candidate {
    int64_t row_id;
    bool is_alike;  // Of the same kind, text and second as well.
    bool has_file;
  };

  bool IsSameMessage(const ResultRow& held, const WAMessage& message) const;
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
