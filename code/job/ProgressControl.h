// The stop flag: all that a job's thread and the thread that stops it share.

#pragma once

#include <atomic>
#include <cstdint>

#include "common/Log.h"

// Hosts written in C know this symbol as a plain integer, so it cannot be a std::atomic.
extern "C" int32_t progress_control;

namespace quendal {

inline constexpr int32_t kJobIdle = 0;
inline constexpr int32_t kJobStopRequested = 2;
inline constexpr int32_t kJobRunning = 3;

// The library's only way to the flag.
inline std::atomic_ref<int32_t> JobState() { return std::atomic_ref(progress_control); }

// Cheap enough for every row.
inline bool IsStopRequested() {
  return JobState().load(std::memory_order_relaxed) == kJobStopRequested;
}

// 1315, logged in the caller's name, when the host has asked the job to stop; else 0.
[[nodiscard]] inline int CheckStop(SourceLocation where = SourceLocation::current()) {
  if (!IsStopRequested()) return kOk;
  LogAt(kLogInfo, {"Now stop!!!", where});
  return kErrorStopped;
}

}  // namespace quendal
