// What the entry functions of the two older converters have in common. A host calls them directly,
// outside the frame of the C interface.

#pragma once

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

// CheckStop without its log line. These converters only read the flag; see interface/OlderCalls.h.
[[nodiscard]] inline int CheckStopQuietly() { return IsStopRequested() ? kErrorStopped : kOk; }

}  // namespace quendal
