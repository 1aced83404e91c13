// How the steps of this converter show themselves to the host and in the log.

#pragma once

#include "common/Log.h"
#include "job/RestoreProgressManager.h"
#include "whatsapp/older/OlderFrame.h"

namespace quendal::older_to_android {

inline void RestoreProgressingIosToAn(const RestoreProgressManager& progress, double percent) {
  ReportOlderProgress(&progress, /*total=*/100, percent);
}

// Runs `work` between two log lines in the caller's name, and returns its code.
[[nodiscard]] int Framed(auto&& work, SourceLocation where = SourceLocation::current()) {
  Log(kLogInfo, "Enter %s", FunctionName(where));
  const int code = work();
  Log(kLogInfo, "End %s, return %d", FunctionName(where), code);
  return code;
}

}  // namespace quendal::older_to_android
