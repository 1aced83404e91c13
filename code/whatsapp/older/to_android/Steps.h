// How the steps of this converter show themselves to the host and in the log.

#pragma once

#include "common/Log.h"
#include "job/RestoreProgressManager.h"

namespace quendal::older_to_android {

inline void RestoreProgressingIosToAn(const RestoreProgressManager& progress, double percent) {
  constexpr double kTotal = 100;
  Log(kLogTrace, "%s:total(%f) current(%f)", __func__, kTotal, percent);
  progress.Report(kReportProgress, kTotal, percent);
}

// Runs `work` between two log lines in the caller's name, and returns its code.
[[nodiscard]] int Framed(auto&& work, SourceLocation where = SourceLocation::current()) {
  Log(kLogInfo, "Enter %s", FunctionName(where));
  const int code = work();
  Log(kLogInfo, "End %s, return %d", FunctionName(where), code);
  return code;
}

}  // namespace quendal::older_to_android
