// What the library's log tells of the end of a job, in the words of someone who runs it.

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/RunLog.h"

namespace quendal::host {

struct Explanation {
  std::string happened;
  std::string to_do;     // Empty after a success.
  const LogEntry* line;  // The entry that tells it.
};

// What happened and what to do, where the log of a job that ended with `code` tells the cause.
std::optional<Explanation> Explain(int code, const std::vector<LogEntry>& run_log);

}  // namespace quendal::host
