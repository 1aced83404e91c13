#include "job/StepRunner.h"

#include <string>

namespace quendal {

StepRunner::Milliseconds& StepRunner::TimeOf(std::string_view timed_as) {
  for (auto& [name, time] : times_) {
    if (name == timed_as) return time;
  }
  return times_.emplace_back(timed_as, 0).second;
}

int StepRunner::Conclude(int code, const char* failure, int percent) const {
  RETURN_IF_ERROR(failure == kOptionalStep ? Tolerate(code)
                                           : LogIfFailed(code, {"%s", where_}, failure));
  if (percent != kNoReport) progress_.ReportPercent(percent);
  return kOk;
}

void StepRunner::LogTimeSummary() const {
  const Milliseconds total = Clock::now() - start_;
  std::string shares;
  for (const auto& [name, time] : times_) {
    const double percent = total.count() > 0 ? 100 * time / total : 0;
    shares += FormatLogText(" | %s=%.2f ms(%.2f%%)", name, time.count(), percent);
  }
  LogAt(kLogInfo, {"TimeSummary total=%.2f ms%s", where_}, total.count(), shares);
}

}  // namespace quendal
