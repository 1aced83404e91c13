// A disk that fails on request: the default SQLite file layer of the process, wrapped so that a
// chosen write fails the way a full or failing disk makes it fail.

#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quendal::test {

enum class DiskFault {
  kFull,     // The chosen write and every later one fail with SQLITE_FULL.
  kIoError,  // The chosen write alone fails with SQLITE_IOERR_WRITE.
};

// While it lives, every connection that names no file layer of its own writes through it. One at
// a time. Cutting a file short and flushing it count as writes.
class FaultyDisk {
 public:
  FaultyDisk();
  ~FaultyDisk();

  FaultyDisk(const FaultyDisk&) = delete;
  FaultyDisk& operator=(const FaultyDisk&) = delete;

  // Counts writes from 0 again, and fails the `write`th, from 1; 0 fails none.
  void FailWrite(int64_t write, DiskFault fault);

  int64_t writes() const;
  bool has_failed() const;
  std::string failed_file() const;  // The file of the first write that failed.

  // The numbers of the writes with which a file is first written to: where the phases of a job
  // begin.
  std::vector<int64_t> PhaseStarts() const;
};

}  // namespace quendal::test
