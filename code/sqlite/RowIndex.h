#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "sqlite/PreparedQuery.h"

namespace quendal {

// An index kept in memory, for a table that lacks one and must not be given one.
class RowIndex {
 public:
  struct Entry {
    int64_t key;
    int64_t row_id;

    auto operator<=>(const Entry&) const = default;
  };

  // Runs `query` the first time only. Its first column is the row id; `key_of(row)` gives the key.
  [[nodiscard]] int BuildOnce(PreparedQuery& query, auto&& key_of) {
    if (is_built_) return kOk;
    entries_.clear();
    RETURN_IF_ERROR(
        query.ForEachRow({}, [&](const ResultRow& row) { Add(key_of(row), row.at(0).AsInt()); }));
    Seal();
    return kOk;
  }

  // An index built by hand: each entry is added, and then the index sealed before it is searched.
  void Add(int64_t key, int64_t row_id) { entries_.push_back({key, row_id}); }
  void Seal() {
    std::ranges::sort(entries_);
    MarkRuns();
    is_built_ = true;
  }

  // Once sealed, in ascending order of the keys, and of the row ids where keys are equal.
  std::span<const Entry> entries() const { return entries_; }

  // In ascending order of the row ids.
  std::span<const Entry> Find(int64_t key) const {
    if (!MayHold(key)) return {};
    return std::ranges::equal_range(RunOf(key), key, {}, &Entry::key);
  }

 private:
  // Keys spread as evenly as row ids or hashes are put about this many entries in a run.
  static constexpr size_t kEntriesPerRun = 4;
  // Keys spread as evenly are given about this many marks an entry, and most keys that no entry
  // holds find their mark unset.
  static constexpr size_t kMarksPerEntry = 8;

  // Whether some entry's key lies as far from the least as `key` does, in the leading bits that
  // pick a mark. Many keys looked up name none (a message with no row in a side table, or with no
  // twin), and those are answered here without reading a run or an entry; the marks take a bit
  // each, an eighth of the entries' room at most.
  bool MayHold(int64_t key) const {
    const uint64_t mark = (static_cast<uint64_t>(key) - least_) >> mark_shift_;
    return mark < marks_.size() && marks_[mark];
  }

  // The entries whose keys lie as far from the least as `key` does, in the leading bits, and so
  // the only ones that may hold it.
  std::span<const Entry> RunOf(int64_t key) const {
    const uint64_t run = (static_cast<uint64_t>(key) - least_) >> shift_;
    if (run >= run_starts_.size() - 1) return {};
    return std::span(entries_).subspan(run_starts_[run], run_starts_[run + 1] - run_starts_[run]);
  }

  // A search looks within one run of a few entries, where it would step through the whole index,
  // which lies in memory far larger than the processor's caches at the sizes a history reaches;
  // the marks spare most keys that no entry holds even that.
  void MarkRuns() {
    run_starts_.clear();
    marks_.clear();
    if (entries_.empty()) {
      run_starts_.push_back(0);
      return;
    }
    least_ = static_cast<uint64_t>(entries_.front().key);
    const uint64_t span = static_cast<uint64_t>(entries_.back().key) - least_;
    const auto shift_for = [&](size_t slots) {
      const int bits =
          static_cast<int>(std::bit_width(span)) - static_cast<int>(std::bit_width(slots));
      return std::clamp(bits, 0, 63);
    };
    shift_ = shift_for(entries_.size() / kEntriesPerRun);
    mark_shift_ = shift_for(entries_.size() * kMarksPerEntry);
    marks_.resize((span >> mark_shift_) + 1);
    for (size_t place = 0; place < entries_.size(); ++place) {
      const uint64_t distance = static_cast<uint64_t>(entries_[place].key) - least_;
      while (run_starts_.size() <= distance >> shift_) run_starts_.push_back(place);
      marks_[distance >> mark_shift_] = true;
    }
    run_starts_.push_back(entries_.size());
  }

  std::vector<Entry> entries_;
  std::vector<size_t> run_starts_ = {0};  // Of each run, and then the end.
  uint64_t least_ = 0;                    // The least key, as its bits.
  int shift_ = 0;                         // The bits of a key's distance from the least in no run.
  std::vector<bool> marks_;               // Of each stretch of distances: whether a key lies in it.
  int mark_shift_ = 0;                    // The bits of a key's distance from the least in no mark.
  bool is_built_ = false;
};

}  // namespace quendal
