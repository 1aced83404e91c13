// Of two twins, the phone's message and the one that the transfer held, which side each value of
// the row that stays comes from.

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "whatsapp/merge/android/HeldMessages.h"
#include "whatsapp/merge/android/KeptValues.h"
#include "whatsapp/merge/android/SideTables.h"
#include "whatsapp/merge/android/WhatsappStandardData.h"

namespace quendal::WhatsappStandardAndroid {

// The phone's row is the original. The held row stays, as everything refers to it, and takes every
// value of the phone's row and of its side rows but the few that the held one knows better.
class TwinRow {
 public:
  explicit TwinRow(AndroidData& data);

  // Writes into `held.row_id` the values of the phone's `phone`, whose kinds are set, that the
  // row that stays takes, and renumbers `phone` for it. `old_sender` is the phone's own id of its
  // sender. `is_changed` tells whether the message row changed. A message row that surely changes
  // is written by Flush.
  [[nodiscard]] int Take(WAMessage& phone, int64_t old_sender, const HeldTwin& held,
                         bool& is_changed);

  // Writes the message rows that Take held back, in the order in which the held rows lie, and the
  // side rows that it queued. Due after the last message, before anything reads a twin's rows
  // again.
  [[nodiscard]] int Flush();

 private:
  // A rewrite held back, whose values follow one another in `held_back_` from `first`.
  struct HeldBackRow {
    int64_t row_id;
    size_t first;
    bool is_whole;  // Every value of the row is known, so that it can be written whole.

    auto operator<=>(const HeldBackRow&) const = default;
  };

  // Keeps the rewrite in `values_` of the held row `held` for Flush.
  int HoldBack(const HeldTwin& held);

  AndroidData& data_;
  PreparedQuery update_message_;        // Where any value differs.
  PreparedQuery rewrite_message_;       // Whatever the held row holds.
  PreparedQuery replace_messages_;      // Whole rows, a batch of them.
  std::optional<bool> is_replaceable_;  // Whether the transfer's rows can be written whole.
  std::vector<SideTableCopier> side_tables_;
  std::vector<Value> values_;  // Of a rewrite: a value of each column, in its place.
  // The rewrites held back, and room for the whole rows of a batch.
  KeptValues held_back_;
  std::vector<HeldBackRow> held_back_rows_;
  std::vector<Value> whole_rows_;
};

}  // namespace quendal::WhatsappStandardAndroid
