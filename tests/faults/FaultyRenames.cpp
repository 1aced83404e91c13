/*
 * The test program defines rename and fsync itself, so calls from the library and the tests land
 * here before they are passed on to the C library. Both wrappers share one global state under a
 * mutex, and while no FaultyRenames lives they only pass calls on. The object switches the
 * recording on, FailRename picks the rename to stop, and the wrappers count and log until the
 * destructor switches it off. A child made by fork works on its own copy of the state, so its
 * renames do not show in the parent's.
 */
#include "tests/faults/FaultyRenames.h"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <stdexcept>

namespace quendal::test {
namespace {

struct State {
  std::mutex mutex;
  bool active = false;
  int64_t renames = 0;
  int64_t fault_at = 0;
  RenameFault fault = RenameFault::kFail;
  bool has_failed = false;
  std::vector<std::string> events;
};

State g_state;

// The C library's own `name`; each wrapper keeps what it found in a static of its own.
template <typename Function>
Function* Next(const char* name) {
  return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

std::string PathOf(int file) {
  std::array<char, 4096> path{};
  // readlink adds no terminating zero, so the length it returns bounds the string.
  const ssize_t length =
      readlink(("/proc/self/fd/" + std::to_string(file)).c_str(), path.data(), path.size() - 1);
  return length > 0 ? std::string(path.data(), length) : "?";
}

// Whether this rename is to fail.
bool NextRenameFails(const char* from, const char* to) {
  const std::lock_guard lock(g_state.mutex);
  if (!g_state.active) return false;
  const int64_t rename = ++g_state.renames;
  // A fault_at of 0 never matches, as the count is at least 1 here. With 2, the first rename is
  // logged and goes on, the second is counted but not logged and is stopped, and a third would go
  // on again.
  if (rename != g_state.fault_at) {
    g_state.events.push_back(std::string("rename ") + from + " " + to);
    return false;
  }
  g_state.has_failed = true;
  if (g_state.fault == RenameFault::kKill) raise(SIGKILL);
  return true;
}

}  // namespace

FaultyRenames::FaultyRenames() {
  const std::lock_guard lock(g_state.mutex);
  if (g_state.active) throw std::logic_error("one set of faulty renames at a time");
  g_state.active = true;
  g_state.renames = 0;
  g_state.fault_at = 0;
  g_state.has_failed = false;
  g_state.events.clear();
}

FaultyRenames::~FaultyRenames() {
  const std::lock_guard lock(g_state.mutex);
  g_state.active = false;
}

void FaultyRenames::FailRename(int64_t rename, RenameFault fault) {
  const std::lock_guard lock(g_state.mutex);
  g_state.renames = 0;
  g_state.fault_at = rename;
  g_state.fault = fault;
  g_state.has_failed = false;
  g_state.events.clear();
}

int64_t FaultyRenames::renames() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.renames;
}

bool FaultyRenames::has_failed() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.has_failed;
}

std::vector<std::string> FaultyRenames::events() const {
  const std::lock_guard lock(g_state.mutex);
  return g_state.events;
}

}  // namespace quendal::test

// They take the place of the C library's own for the library and the tests alike.
extern "C" int rename(const char* from, const char* to) noexcept {
  using quendal::test::NextRenameFails;
  if (NextRenameFails(from, to)) {
    errno = EIO;
    return -1;
  }
  static const auto next = quendal::test::Next<int(const char*, const char*)>("rename");
  return next(from, to);
}

extern "C" int fsync(int file) {
  {
    using quendal::test::g_state;
    const std::lock_guard lock(g_state.mutex);
    // Logged before the flush is made. The block ends first, so that a slow flush does not hold
    // the lock.
    if (g_state.active) g_state.events.push_back("flush " + quendal::test::PathOf(file));
  }
  static const auto next = quendal::test::Next<int(int)>("fsync");
  return next(file);
}
