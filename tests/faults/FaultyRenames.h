// Renames that fail or end the process on request: the C library's rename, wrapped for the whole
// test program, so that every point between the renames with which a job finishes can be tried.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendal::test {

enum class RenameFault {
  kFail,  // The chosen rename fails with EIO and changes nothing.
  kKill,  // The process is killed just before the chosen rename, as by a power cut.
};

// While it lives, renames and flushes are counted. One at a time.
class FaultyRenames {
 public:
  FaultyRenames();
  ~FaultyRenames();

  FaultyRenames(const FaultyRenames&) = delete;
  FaultyRenames& operator=(const FaultyRenames&) = delete;

  // Counts renames from 0 again, and ends the `rename`th, from 1, so; 0 ends none.
  void FailRename(int64_t rename, RenameFault fault);

  int64_t renames() const;
  bool has_failed() const;

  // What reached the disk and was renamed, in order: "flush <path>" and "rename <from> <to>".
  std::vector<std::string> events() const;
};

}  // namespace quendal::test
