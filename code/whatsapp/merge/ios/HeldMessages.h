#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sqlite/RowIndex.h"
#include "sqlite/Sqlite3Stmt.h"
#include "whatsapp/merge/ios/Twins.h"
#include "whatsapp/merge/ios/WhatsappStandardData.h"

namespace quendal::WhatsappStandardIOS {

// The messages that the transfer held before the merge.
class HeldMessages {
 public:
  struct ChatEnd {
    int64_t last_sort = 0;
    std::vector<int64_t> marked_as_last;  // The messages that have a ZLASTSESSION.
    // The message of the latest date, and of those the last in the chat.
    int64_t newest = kNoKey;
    double newest_date = 0;
    int64_t newest_sort = 0;

    // Makes `message` the newest where it is.
    void Consider(const WAMessage& message);

    // The same for a held message that takes the phone's time, which may be earlier than its own.
    void Retime(const WAMessage& twin);

    // Finds the newest of the held messages anew where a twin took an earlier time from it, before
    // the copies are considered.
    void ReviseNewest();

   private:
    friend class HeldMessages;

    struct Dated {
      int64_t key;
      double date;
      int64_t sort;
    };

    void Consider(const Dated& message);

    std::vector<Dated> held_;     // By key.
    std::vector<Dated> retimed_;  // The twins, with the times that they take, not yet in `held_`.
    bool is_newest_lowered_ = false;
  };

  // What tells one of the phone's messages from the others, beside its row.
  struct Sighting {
    int64_t twin_key = 0;          // Its TwinKey, one of those its candidates were found for.
    std::string_view sender;       // The jid of its group member, if any.
    bool is_key_repeated = false;  // Its chat on the phone has its stanza id more than once.
  };

  explicit HeldMessages(StorePair& store);

  // Must come before the first message is written.
  [[nodiscard]] int Load();

  ChatEnd& EndOf(int64_t chat) { return chat_ends_[chat]; }

  // Looks up the held messages that may be twins of the phone's messages with these keys, in place
  // of those looked up before, once and in the order of the keys.
  void FindCandidates(std::span<const int64_t> twin_keys);
  void ForgetCandidates() {
    page_keys_ = {};
    page_entries_ = {};
  }

  // Finds the message that `message` is, among the candidates found for it, as the app tells
  // messages apart: by chat, stanza id and direction, and by the sender of a group event where both
  // rows name one. Where the stanza id is empty, or either side holds it more than once in the
  // chat, the twin must also be of the same kind and second, and a text of the same text. A
  // conversion rewrites the rest, so it tells nothing. The twin is not yet the twin of another.
  // `twin` is what the row that stays may keep of it, and its key kNoKey where there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, const Sighting& sighting, HeldTwin& twin);

  // The caption of the held media item `item`. `is_held` is false where the transfer has no such
  // item.
  [[nodiscard]] int TitleOf(int64_t item, std::string& title, bool& is_held);

  // Makes `item`, which names `held` as its message, the media item of that message.
  [[nodiscard]] int GiveMedium(int64_t held, int64_t item);

  // Gives the held row with the key of `twin` every column of TwinMessageColumns as `twin` holds
  // it, but its text where `keeps_held_text`. The row may wait for FinishRewrites, which must come
  // before the transfer's row is read again or written otherwise.
  [[nodiscard]] int Rewrite(WAMessage&& twin, bool keeps_held_text) {
    return rewrite_.Queue(std::move(twin), keeps_held_text);
  }
  [[nodiscard]] int FinishRewrites() { return rewrite_.Flush(); }

  // Gives the held media item with the key of `twin` every column of TwinMediumColumns as `twin`
  // holds it, but where the rule keeps the held value: its caption where `keeps_held_title`.
  // `has_phone_file` tells whether the phone's backup holds the file that `twin` names; `is_held`
  // is false where the transfer has no such item, and nothing is written.
  [[nodiscard]] int Rewrite(const WAMedia& twin, bool keeps_held_title, bool has_phone_file,
                            bool& is_held) {
    return rewrite_medium_.Rewrite(twin, keeps_held_title, has_phone_file, is_held);
  }

 private:
  // Sets every column of TwinMessageColumns in the held rows of twins, in the order in which they
  // come. A statement of its own costs a row a fifth more in SQLite, so a whole batch of rows goes
  // in one statement. SQLite writes nothing where a row's new record holds the old one's bytes, so
  // a held row that holds the phone's values already stays as it is.
  class TwinRows {
   public:
    explicit TwinRows(SQLite3Wrapper& db) : db_(db) {}

    // Sets the columns with a batch of rows, or with Flush. Both return 0, 1304, 1305 or 1307.
    [[nodiscard]] int Queue(WAMessage&& row, bool keeps_held_text);
    [[nodiscard]] int Flush();

   private:
    static constexpr size_t kRowsPerStatement = 32;
    static constexpr size_t kFewestBatchedRows = 8;

    int SetBatch(std::span<const WAMessage> rows);

    SQLite3Wrapper& db_;
    std::vector<WAMessage> queued_;
    // A statement for each number of rows that a batch may have, a power of 2, by its exponent.
    std::array<SQLite3Stmt, std::bit_width(kRowsPerStatement)> batches_;
    SQLite3Stmt keeping_text_;
  };

  // Sets every column of TwinMediumColumns in a held media item, one at a time: a phone's message
  // may have more than one, and a held message may name an item that the transfer lacks.
  class TwinMedia {
   public:
    explicit TwinMedia(SQLite3Wrapper& db) : db_(db) {}

    [[nodiscard]] int Rewrite(const WAMedia& twin, bool keeps_held_title, bool has_phone_file,
                              bool& is_held);

   private:
    SQLite3Wrapper& db_;
    SQLite3Stmt update_;
  };

  // What finding a twin and the row that stays ask of a held message, noted in the one pass that
  // indexes them all, so that no held row is read again for it. Its text is kept as a hash, and is
  // read only where that is not the phone's: two texts of one hash count as one, a chance of
  // about one in 2^64 for a twin. Its stanza id is kept whole, as a hash may name two.
  struct HeldRow {
    int64_t key;
    int64_t chat;
    int64_t sort;
    int64_t last_session;
    int64_t group_member;
    int64_t media_item;
    int64_t type;
    int64_t group_event_type;
    int64_t status;
    double date;
    size_t text_hash;      // StringHash of ZTEXT as it stands.
    size_t stanza_offset;  // Of its stanza id in `stanzas_`.
    uint32_t stanza_size;
    bool is_from_me;
    bool is_starred;
    bool has_text;
    bool is_taken = false;  // Each held message stands for one of the phone's at most.
  };

  std::string_view StanzaOf(const HeldRow& held) const {
    return std::string_view(stanzas_).substr(held.stanza_offset, held.stanza_size);
  }
  int IsSameContent(const HeldRow& held, const WAMessage& message, bool& is_same);
  int IsSameText(const HeldRow& held, std::string_view text, bool& is_same);
  int ReadText(const HeldRow& held, std::string& text);
  int IsSender(int64_t member, std::string_view sender, bool& is_sender);

  PreparedQuery all_;
  PreparedQuery text_;
  PreparedQuery member_;
  std::vector<HeldRow> rows_;  // In the order of their keys.
  std::string stanzas_;        // The stanza ids of `rows_`, one after the other.
  RowIndex by_key_;            // Of each row's TwinKey, its place in `rows_`.
  // Of the phone's messages in hand: their keys and what the index gives for them, which a search
  // finds there sooner than in the whole index.
  std::vector<int64_t> page_keys_;
  std::vector<RowIndex::Entry> page_entries_;
  // The held messages that are the one in hand in all but their content.
  std::vector<HeldRow*> same_message_;
  std::unordered_map<int64_t, ChatEnd> chat_ends_;
  PreparedQuery title_;
  PreparedQuery give_medium_;
  TwinRows rewrite_;
  TwinMedia rewrite_medium_;
};

}  // namespace quendal::WhatsappStandardIOS
