#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sqlite/RowIndex.h"
#include "whatsapp/merge/ios/WhatsappStandardData.h"

namespace quendal::WhatsappStandardIOS {

// The messages that the transfer held before the merge.
class HeldMessages {
 public:
  struct ChatEnd {
    int64_t last_sort = 0;
    std::vector<int64_t> marked_as_last;  // The messages that have a ZLASTSESSION.
  };

  explicit HeldMessages(StorePair& store);

  // Must come before the first message is written.
  [[nodiscard]] int Load();

  const ChatEnd& EndOf(int64_t chat) { return chat_ends_[chat]; }

  // Finds the message beside which a copy of `message` would add nothing: one of the same chat,
  // stanza id, direction, type, text and second, and of the same group event where that decides
  // the kind, with a media file if the phone's has one, and not yet the twin of another. kNoKey
  // when there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, int64_t& twin);

 private:
  // The messages of a store that have a media file.
  class FileOwners {
   public:
    explicit FileOwners(SQLite3Wrapper& db);
    [[nodiscard]] int Contains(int64_t message, bool& has_file);

   private:
    PreparedQuery items_;
    RowIndex by_message_;
  };

  int KeepsFile(const WAMessage& message, int64_t twin, bool& keeps_file);

  PreparedQuery all_;
  PreparedQuery one_;
  RowIndex by_fingerprint_;
  std::unordered_set<int64_t> taken_;  // Each held message stands for one of the phone's at most.
  std::unordered_map<int64_t, ChatEnd> chat_ends_;
  FileOwners backup_files_;
  FileOwners transfer_files_;
};

}  // namespace quendal::WhatsappStandardIOS
