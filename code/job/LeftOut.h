#pragma once

#include <cstdint>
#include <map>
#include <string_view>

#include "common/Log.h"

namespace quendal {

// Counts what a job passes over on purpose, so that one line of the log can tell of all of it.
class LeftOut {
 public:
  // `what` is a plural, such as "messages without a time", and must outlive this object.
  void Add(std::string_view what, int64_t count = 1) {
    if (count > 0) counts_[what] += count;
  }

  // One warning with every count; nothing when nothing was left out.
  void LogSummary(SourceLocation where = SourceLocation::current()) const;

 private:
  std::map<std::string_view, int64_t> counts_;
};

}  // namespace quendal
