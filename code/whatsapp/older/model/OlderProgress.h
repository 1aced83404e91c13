#pragma once

#include "common/Log.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// A report of an older converter between its first and its last: traced in the caller's name, and
// sent if there is a manager.
inline void ReportOlderProgress(const RestoreProgressManager* progress, double total,
                                double current, SourceLocation where = SourceLocation::current()) {
  Log(kLogTrace, "%s:total(%f) current(%f)", FunctionName(where), total, current);
  if (progress != nullptr) progress->Report(kReportProgress, total, current);
}

}  // namespace quendal
