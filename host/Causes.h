// What the library's log tells of the end of a job, in the words of someone who runs it.

#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/RunLog.h"

namespace quendal::host {

struct Explanation {
  std::string happened;
  std::string to_do;               // Empty after a success.
  const LogEntry* line = nullptr;  // The entry that tells it.
};

// What happened and what to do, where the log of `job` that ended with `code` tells the cause.
// `given_folders` are the folders of the command line.
std::optional<Explanation> Explain(std::string_view job, int code,
                                   const std::vector<LogEntry>& run_log,
                                   std::span<const std::string> given_folders = {});

}  // namespace quendal::host
