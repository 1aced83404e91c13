// The library's log, as quendal-host reads it back to tell what the run left behind or why it
// failed.

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quendal::host {

// One entry of the log, without its time and tag, and without the source file and function that
// the library puts before an error. An entry may have several lines.
struct LogEntry {
  int level;
  std::string text;
};

// Starts the library's log in the folder given, which is created if need be, or else in a
// temporary folder of its own that is removed with this object. Throws std::filesystem's error
// when it has no folder. The library's log can be started once in a process, so there is one.
class RunLog {
 public:
  explicit RunLog(const std::optional<std::string>& folder);
  ~RunLog();

  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // What the log gained since it was started: a folder may hold the log of earlier runs too.
  std::vector<LogEntry> ReadThisRun() const;

 private:
  std::filesystem::path file_;
  std::optional<std::filesystem::path> temporary_folder_;
  uintmax_t start_ = 0;
};

}  // namespace quendal::host
