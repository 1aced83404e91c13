#pragma once

#include <unordered_set>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

// The messages that the transfer held before the merge. They are noted at the first question, which
// comes before the first message is written.
class HeldMessages {
 public:
  explicit HeldMessages(AndroidData& data);

  // Finds the message beside which a copy of `message` would add nothing: one that its chat held,
  // of the same key id, direction, type, action, text or caption, and second, for an event of the
  // same person too, with a media file if the phone's has one, and not yet the twin of another.
  // kNoId when there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, int64_t& twin);

 private:
  bool IsTwin(const ResultRow& held, const WAMessage& message) const;
  int HasMediaFile(const WAMessage& message, bool& has_file);

  const AndroidData& data_;
  PreparedQuery all_;
  PreparedQuery one_;
  PreparedQuery backup_file_;
  RowIndex by_fingerprint_;
  std::unordered_set<int64_t> taken_;  // Each held message stands for one of the phone's at most.
};

}  // namespace quendal::WhatsappStandardAndroid
