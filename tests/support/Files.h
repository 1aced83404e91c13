// What tests need to see of files: their bytes, whole folders, and the log.

#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "samples/TempFolder.h"

namespace quendal::test {

using samples::TempFolder;

// The bytes of a file; empty when there is none.
std::string ReadFile(const std::string& path);

// Writes a file, creating the folders above it.
void PutFile(const std::string& path, std::string_view content);

// A digest of every entry below a folder, by relative path. Two equal snapshots show that a source
// is byte for byte what it was, with nothing added beside it.
std::map<std::string, size_t> Snapshot(const std::string& folder);

// The same with the time at which each file was last written: equal stamps show that nothing below
// the folder was written at all, not even with the bytes that were there.
std::map<std::string, std::pair<size_t, int64_t>> Stamps(const std::string& folder);

// Whether `act` returns true in a child process in which no file may grow past `bytes`: a write
// beyond that fails, as on a full disk, however the file was opened.
bool HoldsWhereFilesStopAt(int64_t bytes, const std::function<bool()>& act);

// Collects what the library logs while it lives.
class CapturedLog {
 public:
  CapturedLog();
  ~CapturedLog();

  std::string text() const;

 private:
  TempFolder folder_;
};

// Makes a pipe at `path`, and gives a reader that still waits on it after a while its end of file,
// so that such a reader fails the test instead of hanging it.
class GuardedPipe {
 public:
  explicit GuardedPipe(std::string path);
  ~GuardedPipe();

  GuardedPipe(const GuardedPipe&) = delete;
  GuardedPipe& operator=(const GuardedPipe&) = delete;

 private:
  void Watch(std::stop_token stop);

  std::string path_;
  bool released_ = false;
  std::jthread watch_;
};

}  // namespace quendal::test
