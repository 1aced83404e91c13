#include "bench/ChildProcess.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace quendal::bench {
namespace {

#ifdef __APPLE__
constexpr double kRssUnitsPerMebibyte = 1024 * 1024;
#else
constexpr double kRssUnitsPerMebibyte = 1024;
#endif

// Leaves without unwinding: the folders on the stack are the parent's to remove.
[[noreturn]] void BeChild(const std::function<double()>& work, int to_parent) {
  try {
    const double seconds = work();
    if (write(to_parent, &seconds, sizeof seconds) == sizeof seconds) _exit(EXIT_SUCCESS);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
  }
  _exit(EXIT_FAILURE);
}

}  // namespace

Cost RunInChild(const std::function<double()>& work) {
  int ends[2];
  const pid_t child = pipe(ends) == 0 ? fork() : -1;
  if (child < 0) throw std::runtime_error("cannot start a process");
  if (child == 0) BeChild(work, ends[1]);

  close(ends[1]);
  double seconds = 0;
  const bool answered = read(ends[0], &seconds, sizeof seconds) == sizeof seconds;
  close(ends[0]);
  rusage usage{};
  if (wait4(child, nullptr, 0, &usage) != child || !answered) {
    throw std::runtime_error("its process failed");
  }
  return {seconds, usage.ru_maxrss / kRssUnitsPerMebibyte};
}

}  // namespace quendal::bench
