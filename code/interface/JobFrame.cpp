#include "interface/JobFrame.h"

namespace quendal {

int RunLongJob(const char* name, QnRestoreParams* params, LongJob job) noexcept {
  int code = kErrorArgument;
  if (params != nullptr) {
    job.log_entry(name, *params);
    ClearResult(*params);
    code = AsRunningJob(params->progress_callback, [&](RestoreProgressManager& progress) {
      return job.dispatch(*params, progress);
    });
  }
  Log(kLogInfo, "End %s, return %d", name, code);
  return code;
}

int RunDriver(ObjectManager::ObjectController&& driver, QnRestoreParams& params) {
  RETURN_IF_ERROR(driver._InitObjectResource());
  return driver._RunRestore(params.result_data, params.result_len);
}

}  // namespace quendal
