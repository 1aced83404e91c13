#pragma once

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

// The messages that the transfer held before the merge. They are noted at the first question, which
// comes before the first message is written.
class HeldMessages {
 public:
  explicit HeldMessages(AndroidData& data);

  // Whether copying a message of the backup would add nothing: its chat held one of the same key
  // id, direction, type, text or caption, and second, and it is not the only one of them with a
  // media file.
  [[nodiscard]] int Contains(const WAMessage& message, bool& is_held);

 private:
  int HasMediaFile(const WAMessage& message, bool& has_file);

  PreparedQuery all_;
  PreparedQuery one_;
  PreparedQuery backup_file_;
  RowIndex by_fingerprint_;
};

}  // namespace quendal::WhatsappStandardAndroid
