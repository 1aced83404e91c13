#include "interface/JobFrame.h"

#include "job/ProgressControl.h"

namespace quendal {

int RunLongJob(const char* name, QnRestoreParams* params, LongJob job) noexcept {
  const int code = CatchExceptions([&] {
    if (params == nullptr) return kErrorArgument;
    ClearResult(*params);
    job.log_entry(name, *params);
    RestoreProgressManager progress(params->progress_callback);
    JobState().store(kJobRunning);
    return job.dispatch(*params, progress);
  });
  JobState().store(kJobIdle);
  CatchExceptions([&] { Log(kLogInfo, "End %s, return %d", name, code); });
  return code;
}

int RunDriver(ObjectManager::ObjectController&& driver, QnRestoreParams& params) {
  RETURN_IF_ERROR(driver._InitObjectResource());
  return driver._RunRestore(params.result_data, params.result_len);
}

}  // namespace quendal
