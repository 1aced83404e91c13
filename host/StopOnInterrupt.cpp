#include "host/StopOnInterrupt.h"

#include <pthread.h>

#include <cstdio>
#include <initializer_list>

#include "interface/lib_quendal.h"

namespace quendal::host {
namespace {

constexpr int kJobEnded = SIGUSR1;

sigset_t SetOf(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : signals) sigaddset(&set, signal);
  return set;
}

int WaitFor(const sigset_t& signals) {
  int signal = 0;
  sigwait(&signals, &signal);
  return signal;
}

}  // namespace

void StopOnInterrupt::Watch(bool job_can_stop) {
  if (WaitFor(SetOf({SIGINT, kJobEnded})) == kJobEnded) return;
  const sigset_t interrupt = SetOf({SIGINT});
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
  bool returned = false;
  {
    const std::lock_guard lock(mutex_);
    returned = returned_;
    stop_asked_ = !returned && job_can_stop;
  }
  if (returned) {
    std::fputs(
        "\nThe job has ended already, so there is nothing to stop: what follows tells how "
        "it ended. Ctrl-C again ends the program.\n",
        stderr);
  } else if (job_can_stop) {
    std::fputs("\nAsking the job to stop. Ctrl-C again ends the program.\n", stderr);
    StopRestoreData();
  } else {
    std::fputs(
        "\nThis job cannot be stopped, and runs to its end. Ctrl-C again ends the program.\n",
        stderr);
  }
  WaitFor(SetOf({kJobEnded}));
}

StopOnInterrupt::StopOnInterrupt(bool job_can_stop) {
  const sigset_t watched = SetOf({SIGINT, kJobEnded});
  pthread_sigmask(SIG_BLOCK, &watched, &mask_before_);
  watcher_ = std::thread(&StopOnInterrupt::Watch, this, job_can_stop);
}

bool StopOnInterrupt::JobReturned() {
  const std::lock_guard lock(mutex_);
  returned_ = true;
  return stop_asked_;
}

StopOnInterrupt::~StopOnInterrupt() {
  pthread_kill(watcher_.native_handle(), kJobEnded);
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
}

}  // namespace quendal::host
