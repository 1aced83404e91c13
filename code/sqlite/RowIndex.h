#pragma once

#include <algorithm>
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
    RETURN_IF_ERROR(query.ForEachRow({}, [&](const ResultRow& row) {
      entries_.push_back({key_of(row), row.at(0).AsInt()});
    }));
    std::ranges::sort(entries_);
    is_built_ = true;
    return kOk;
  }

  // In ascending order of the row ids.
  std::span<const Entry> Find(int64_t key) const {
    return std::ranges::equal_range(entries_, key, {}, &Entry::key);
  }

 private:
  std::vector<Entry> entries_;
  bool is_built_ = false;
};

}  // namespace quendal
