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
    int64_t twin_key = 0;          // Its TwinKey, one of those its candidates were read for.
    std::string_view sender;       // The jid of its group member, if any.
    bool is_key_repeated = false;  // Its chat on the phone has its stanza id more than once.
  };

  explicit HeldMessages(StorePair& store);

  // Must come before the first message is written.
  [[nodiscard]] int Load();

  ChatEnd& EndOf(int64_t chat) { return chat_ends_[chat]; }

  // Reads the held rows of `chat` that may be twins of the phone's messages with these keys, in
  // place of those read before: one pass where they lie together serves where a read for each
  // would cost as much as copying the message.
  [[nodiscard]] int ReadCandidates(int64_t chat, std::span<const int64_t> twin_keys);
  void ForgetCandidates() {
    page_keys_ = {};
    page_entries_ = {};
    candidate_keys_ = {};
    read_keys_ = {};
  }

  // Finds the message that `message` is, among the candidates read for it, as the app tells
  // messages apart: by chat, stanza id and direction, and by the sender of a group event where both
  // rows name one. Where the stanza id is empty, or either side holds it more than once in the
  // chat, the twin must also be of the same kind and second, and a text of the same text. A
  // conversion rewrites the rest, so it tells nothing. The twin is not yet the twin of another.
  // `twin` is the held row, among the candidates, or null when there is none.
  [[nodiscard]] int FindTwin(const WAMessage& message, const Sighting& sighting,
                             const WAMessage*& twin);

  // The media item of that key, or null where there is none. It lasts until the next call, which
  // reads into its room.
  [[nodiscard]] int MediumOf(int64_t item, const WAMedia*& medium);

  // Makes `item`, which names `held` as its message, the media item of that message.
  [[nodiscard]] int GiveMedium(int64_t held, int64_t item);

  // Give the held row with the key of `twin` or `medium` every other value of it, where the row
  // differs from `held`, as the transfer holds it. The row may wait for FinishRewrites, which must
  // come before the transfer's messages or media items are read again or written otherwise; only
  // MediumOf reads a waiting item as it will be.
  [[nodiscard]] int Rewrite(WAMessage&& twin, const WAMessage& held) {
    return rewrite_.Queue(std::move(twin), held);
  }
  [[nodiscard]] int Rewrite(WAMedia&& medium, const WAMedia& held) {
    return rewrite_medium_.Queue(std::move(medium), held);
  }
  [[nodiscard]] int FinishRewrites() {
    RETURN_IF_ERROR(rewrite_.Flush());
    return rewrite_medium_.Flush();
  }

 private:
  // Sets the columns in which a record differs from the row it is held as, in the order in which
  // the records come. A statement of its own costs a row a fifth more in SQLite, so a whole batch
  // of rows goes in one statement, which sets in each row the columns that it differs in, of all
  // those that any row has differed in so far.
  template <class Record>
  class ChangedColumns {
   public:
    // Of the columns of TwinMessageColumns or TwinMediumColumns, as DifferingColumns tells them.
    ChangedColumns(SQLite3Wrapper& db, const char* table,
                   std::span<const TwinColumn<Record>> columns)
        : db_(db), table_(table), columns_(columns) {}

    // Sets the columns with a batch of rows, or with Flush. Both return 0, 1304, 1305 or 1307.
    [[nodiscard]] int Queue(Record&& record, const Record& held);
    [[nodiscard]] int Flush();

    bool IsQueued(int64_t key) const {
      return std::ranges::find(queued_, key, [](const Queued& row) { return row.record.key; }) !=
             queued_.end();
    }

   private:
    static constexpr size_t kRowsPerStatement = 32;
    static constexpr size_t kFewestBatchedRows = 8;
    static constexpr int kMostBatchedColumns = 10;

    struct Queued {
      Record record;
      uint64_t columns;  // The bits of those that it differs in.
    };

    uint64_t ChangedColumnsOf(const Record& record, const Record& held) const;
    int SetBatch(std::span<const Queued> rows);
    int SetRow(const Record& record, uint64_t columns);
    int Prepare(SQLite3Stmt& statement, const std::string& sql);
    int Step(SQLite3Stmt& statement);

    SQLite3Wrapper& db_;
    const char* table_;
    std::span<const TwinColumn<Record>> columns_;
    std::vector<Queued> queued_;
    uint64_t batched_columns_ = 0;  // Those that the batch statements set.
    // A statement for each number of rows that a batch may have, a power of 2, by its exponent.
    std::array<SQLite3Stmt, std::bit_width(kRowsPerStatement)> batches_;
    std::unordered_map<uint64_t, SQLite3Stmt> one_row_;  // By the bits of the columns.
  };

  int IsSender(int64_t member, std::string_view sender, bool& is_sender);

  PreparedQuery all_;
  PreparedQuery range_;          // Of a run of keys that only the chat's messages hold.
  PreparedQuery range_in_chat_;  // Of a run of keys among which another chat's lie.
  PreparedQuery member_;
  RowIndex by_key_;
  // Of the phone's messages in hand: their keys, what the index gives for them, which a search
  // finds there sooner than in the whole index, and the held messages that those name, ascending.
  std::vector<int64_t> page_keys_;
  std::vector<RowIndex::Entry> page_entries_;
  std::vector<int64_t> candidate_keys_;
  // Those of them that the chat holds, by key, as many as their keys, which a search passes over
  // sooner. The records after them are kept for the room of their texts, which the next read fills.
  std::vector<WAMessage> candidates_;
  std::vector<int64_t> read_keys_;
  // The held messages that are the one in hand in all but their content.
  std::vector<const WAMessage*> same_message_;
  std::vector<bool> taken_;  // By key: each held message stands for one of the phone's at most.
  std::unordered_map<int64_t, ChatEnd> chat_ends_;
  PreparedQuery medium_;
  WAMedia medium_read_;
  PreparedQuery give_medium_;
  ChangedColumns<WAMessage> rewrite_;
  ChangedColumns<WAMedia> rewrite_medium_;
};

}  // namespace quendal::WhatsappStandardIOS
