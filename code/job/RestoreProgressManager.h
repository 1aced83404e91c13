#pragma once

#include <string>

namespace quendal {

enum ReportKind { kReportFirst = 0, kReportProgress = 1, kReportLast = 2 };

// The percent of a job that is done.
inline constexpr int kPercentDone = 100;

// The JSON text of a report: "current", "ratio" (unless `total` is 0) and "total".
std::string ProgressToJsonStr(double total, double current);

// Hands a job's progress to the host, on the job's own thread.
class RestoreProgressManager {
 public:
  using Callback = void (*)(int kind, const char* json, int len);

  // Without a callback a report costs nothing.
  explicit RestoreProgressManager(Callback callback = nullptr) : callback_(callback) {}

  void Report(int kind, double total, double current) const;
  void ReportPercent(double percent, int kind = kReportProgress) const {
    Report(kind, /*total=*/kPercentDone, percent);
  }

 private:
  Callback callback_;
};

}  // namespace quendal
