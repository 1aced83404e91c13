// What the exported functions have in common. Each of them checks, delegates and returns.

#pragma once

#include "common/FileUtil.h"
#include "common/Log.h"
#include "interface/lib_quendal.h"
#include "job/CatchExceptions.h"
#include "job/ObjectController.h"
#include "job/ProgressControl.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// Runs `job(progress)` with the stop flag at "running", which is when StopRestoreData can reach it,
// and lowers the flag however it ends.
int AsRunningJob(QnProgressCallback callback, auto&& job) noexcept {
  RestoreProgressManager progress(callback);
  JobState().store(kJobRunning);
  const int code = CatchExceptions([&] { return job(progress); });
  JobState().store(kJobIdle);
  return code;
}

// The two things in which the long jobs differ.
struct LongJob {
  void (*log_entry)(const char* name, const QnRestoreParams& params);
  int (*dispatch)(QnRestoreParams& params, RestoreProgressManager& progress);
};

// The frame of the long job called `name`: logs its entry, clears the result, dispatches it as a
// running job and logs the code.
int RunLongJob(const char* name, QnRestoreParams* params, LongJob job) noexcept;

// Initialises a driver and, if that succeeds, runs it into the record's result.
[[nodiscard]] int RunDriver(ObjectManager::ObjectController&& driver, QnRestoreParams& params);

// Forgets the record's result without releasing it.
inline void ClearResult(QnRestoreParams& params) {
  params.result_data = nullptr;
  params.result_len = 0;
}

constexpr bool AnyNull(const auto... pointers) { return ((pointers == nullptr) || ...); }
bool AllExist(const auto... paths) { return (CheckIsFileExist(paths) && ...); }

}  // namespace quendal
