#pragma once

#include "job/CatchExceptions.h"
#include "job/ProgressControl.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// Runs `job(progress)` with the stop flag at "running", which is when StopRestoreData can reach it,
// and lowers the flag however it ends. For the caller of an older converter: those only read the
// flag.
int AsRunningJob(RestoreProgressManager::Callback callback, auto&& job) noexcept {
  RestoreProgressManager progress(callback);
  JobState().store(kJobRunning);
  const int code = CatchExceptions([&] { return job(progress); });
  JobState().store(kJobIdle);
  return code;
}

}  // namespace quendal
