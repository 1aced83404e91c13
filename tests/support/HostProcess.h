#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/Files.h"

namespace quendal::test {

struct HostRun {
  int exit_status;  // -1 when a signal ended it.
  std::string out;
  std::string err;
};

// The programs that tests run.
enum class Program { kHost, kSample };

// Who runs them. An ordinary user is held to the permissions of files, which the superuser is not;
// where the tests run as the superuser, such a program runs without its power over them.
enum class User { kSame, kOrdinary };

// Where its standard output goes: a pipe, or a device on which every write fails as on a full
// disk.
enum class Output { kPipe, kFullDevice };

// quendal-host or quendal-sample, running. Its standard output is a pipe, so it waits whenever that
// is full.
class HostProcess {
 public:
  explicit HostProcess(std::vector<std::string> arguments, Program program = Program::kHost,
                       User user = User::kSame, Output output = Output::kPipe);
  ~HostProcess();

  HostProcess(const HostProcess&) = delete;
  HostProcess& operator=(const HostProcess&) = delete;

  // Waits for more of its output. False when there will be none.
  bool ReadOutput();

  void PressCtrlC() const;

  // Stops it where it is, as Ctrl-Z does, and returns once it has stopped: false when it had ended
  // already. Resume lets it go on.
  bool Pause() const;
  void Resume() const;

  // What it has written to standard error so far.
  std::string ErrorsSoFar() const;

  // Waits for its end.
  HostRun Finish();

 private:
  TempFolder folder_;
  pid_t pid_ = 0;
  int pipe_ = -1;
  std::string out_;
};

inline HostRun RunHost(const std::vector<std::string>& arguments, User user = User::kSame) {
  return HostProcess(arguments, Program::kHost, user).Finish();
}

inline HostRun RunSample(const std::vector<std::string>& arguments) {
  return HostProcess(arguments, Program::kSample).Finish();
}

}  // namespace quendal::test
