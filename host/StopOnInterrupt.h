#pragma once

#include <csignal>
#include <mutex>
#include <thread>

namespace quendal::host {

// While it lives, Ctrl-C asks the running job to stop, or says that it cannot be, or that the job
// has ended, and a second Ctrl-C ends the program. StopRestoreData waits for the job, so it needs a
// thread and cannot run in a signal handler.
class StopOnInterrupt {
 public:
  explicit StopOnInterrupt(bool job_can_stop);
  ~StopOnInterrupt();

  StopOnInterrupt(const StopOnInterrupt&) = delete;
  StopOnInterrupt& operator=(const StopOnInterrupt&) = delete;

  // Marks the job's return, from then on told to a Ctrl-C. Whether the job was asked to stop.
  bool JobReturned();

 private:
  void Watch(bool job_can_stop);

  sigset_t mask_before_;
  std::mutex mutex_;
  bool returned_ = false;    // Guarded by mutex_.
  bool stop_asked_ = false;  // Guarded by mutex_.
  std::thread watcher_;
};

}  // namespace quendal::host
