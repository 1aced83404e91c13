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

void Watch(bool job_can_stop) {
  if (WaitFor(SetOf({SIGINT, kJobEnded})) == kJobEnded) return;
  const sigset_t interrupt = SetOf({SIGINT});
  pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
  if (job_can_stop) {
    std::fputs("\nAsking the job to stop. Ctrl-C again ends the program.\n", stderr);
    StopRestoreData();
  } else {
    std::fputs(
        "\nThis job cannot be stopped, and runs to its end. Ctrl-C again ends the program.\n",
        stderr);
  }
  WaitFor(SetOf({kJobEnded}));
}

}  // namespace

StopOnInterrupt::StopOnInterrupt(bool job_can_stop) {
  const sigset_t watched = SetOf({SIGINT, kJobEnded});
  pthread_sigmask(SIG_BLOCK, &watched, &mask_before_);
  watcher_ = std::thread(Watch, job_can_stop);
}

StopOnInterrupt::~StopOnInterrupt() {
  pthread_kill(watcher_.native_handle(), kJobEnded);
  watcher_.join();
  pthread_sigmask(SIG_SETMASK, &mask_before_, nullptr);
}

}  // namespace quendal::host
