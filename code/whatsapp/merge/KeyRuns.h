// Reading rows by key a run of neighbouring keys at a time, where a read for each would cost more.

#pragma once

#include <cstdint>
#include <iterator>
#include <span>

#include "common/ReturnCodes.h"

namespace quendal {

// Calls `read(run)` for each run of `keys` (ascending, each once) whose neighbours lie this close
// together, and returns the first code that is not 0. A read of a run's whole range serves where a
// read for each key would cost as much as copying the row; the reader passes over the rows between
// by looking their keys up in `run`. An index of the table may give a run's rows in another order.
[[nodiscard]] int ForEachKeyRun(std::span<const int64_t> keys, auto&& read) {
  constexpr int64_t kMaxGap = 16;
  for (auto first = keys.begin(); first != keys.end();) {
    auto last = std::next(first);
    while (last != keys.end() && *last - *std::prev(last) <= kMaxGap) ++last;
    RETURN_IF_ERROR(read(std::span(first, last)));
    first = last;
  }
  return kOk;
}

}  // namespace quendal
