#pragma once

#include <cstdint>
#include <string>
#include <string_view>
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

  // What tells one of the phone's messages from the others, beside its row.
  struct Sighting {
    std::string_view sender;       // The jid of its group member, if any.
    bool is_key_repeated = false;  // Its chat on the phone has its stanza id more than once.
  };

  // A held message as the transfer holds what a phone's twin may add to it.
  struct Twin {
    int64_t key = kNoKey;
    int64_t type = 0;
    int64_t group_event = 0;
    int64_t member = kNoKey;  // Read only where the phone's names a sender.
    bool is_from_me = false;
  };

  // A held message's media item.
  struct Medium {
    int64_t key = kNoKey;
    int64_t type = 0;  // The message's ZMESSAGETYPE.
    std::string local_path;
    std::string title;
  };

  explicit HeldMessages(StorePair& store);

  // Must come before the first message is written.
  [[nodiscard]] int Load();

  const ChatEnd& EndOf(int64_t chat) { return chat_ends_[chat]; }

  // Finds the message that `message` is, as the app tells messages apart: by chat, stanza id and
  // direction, and by the sender of a group event where both rows name one. Where the stanza id is
  // empty, or either side holds it more than once in the chat, the twin must also be of the same
  // kind and second, and a text of the same text. A conversion rewrites the rest, so it tells
  // nothing. The twin has a media file if the phone's has one, and is not yet the twin of another.
  // Its key is kNoKey when there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, const Sighting& sighting, Twin& twin);

  // Its key is kNoKey for a held message without a media item.
  [[nodiscard]] int MediumOf(int64_t held, Medium& medium);

  // Makes `item`, which names `held` as its message, the media item of that message.
  [[nodiscard]] int GiveMedium(int64_t held, int64_t item);

  // Give a held message or media item what `twin` or `medium` holds. A message's jids of sender
  // and recipient go with its direction, and change only with it.
  [[nodiscard]] int Rewrite(const Twin& twin, std::string_view from_jid, std::string_view to_jid);
  [[nodiscard]] int Rewrite(const Medium& medium);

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

  // A held message that is the phone's in all but its content.
  struct Candidate {
    Twin held;
    bool is_same_content;
  };

  int IsSender(int64_t member, std::string_view sender, bool& is_sender);
  int KeepsFile(const WAMessage& message, int64_t twin, bool& keeps_file);

  PreparedQuery all_;
  PreparedQuery one_;
  PreparedQuery member_;
  RowIndex by_key_;
  std::vector<Candidate> same_message_;  // Of the message in hand.
  std::unordered_set<int64_t> taken_;    // Each held message stands for one of the phone's at most.
  std::unordered_map<int64_t, ChatEnd> chat_ends_;
  FileOwners backup_files_;
  FileOwners transfer_files_;
  PreparedQuery medium_;
  PreparedQuery give_medium_;
  PreparedQuery rewrite_;
  PreparedQuery rewrite_medium_;
};

}  // namespace quendal::WhatsappStandardIOS
