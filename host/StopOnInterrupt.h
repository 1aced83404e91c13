#pragma once

#include <csignal>
#include <thread>

namespace quendal::host {

// While it lives, Ctrl-C asks the running job to stop, or says that it cannot be, and a second
// Ctrl-C ends the program. StopRestoreData waits for the job, so it needs a thread and cannot run
// in a signal handler.
class StopOnInterrupt {
 public:
  explicit StopOnInterrupt(bool job_can_stop);
  ~StopOnInterrupt();

  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

 private:
  sigset_t mask_before_;
  std::thread watcher_;
};

}  // namespace quendal::host
