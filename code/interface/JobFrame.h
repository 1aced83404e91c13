// What the exported functions have in common. Each of them checks, delegates and returns.

#pragma once

#include <string_view>

#include "common/FileUtil.h"
#include "common/Log.h"
#include "interface/lib_quendal.h"
#include "job/CatchExceptions.h"
#include "job/ObjectController.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// The two things in which the long jobs differ.
struct LongJob {
  void (*log_entry)(const char* name, const QnRestoreParams& params);
  int (*dispatch)(QnRestoreParams& params, RestoreProgressManager& progress);
};

// The frame of the long job called `name`: logs its entry, clears the result, raises the stop flag
// to "running" and dispatches; however that ends, lowers the flag and logs the code.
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

// The answer of a job that this library does not hold.
[[nodiscard]] inline int NotBuilt(std::string_view job, const auto&... /*arguments*/) {
  return Fail(kErrorArgument, "The job {%s} is not built", job);
}

}  // namespace quendal
