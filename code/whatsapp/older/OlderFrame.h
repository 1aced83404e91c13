// What the entry functions of the two older converters have in common. A host calls them directly,
// outside the frame of the C interface.

#pragma once

#include "common/Log.h"
#include "job/CatchExceptions.h"
#include "job/ProgressControl.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// Runs `convert` after the first report and, if it returns 0, sends the last. May throw: the entry
// function puts this and its own log lines inside CatchExceptions.
[[nodiscard]] int BetweenFirstAndLastReport(const RestoreProgressManager& progress,
                                            auto&& convert) {
  progress.ReportPercent(0, kReportFirst);
  RETURN_IF_ERROR(convert());
  progress.ReportPercent(100, kReportLast);
  return kOk;
}

// A report in between: traced in the caller's name, and
// sent if there is a manager.
inline void ReportOlderProgress(const RestoreProgressManager* progress, double total,
                                double current, SourceLocation where = SourceLocation::current()) {
  Log(kLogTrace, "%s:total(%f) current(%f)", FunctionName(where), total, current);
  if (progress != nullptr) progress->Report(kReportProgress, total, current);
}

// CheckStop without its log line. These converters only read the flag; see interface/OlderCalls.h.
[[nodiscard]] inline int CheckStopQuietly() { return IsStopRequested() ? kErrorStopped : kOk; }

}  // namespace quendal
