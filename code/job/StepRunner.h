// The ceremony around a job's steps, written once: stop test, run, failure line, progress, timing.
//
//   constexpr Step<Writer> kFinish[] = {
//       {&Writer::ConvertChat, "Convert Chat failed.", /*percent=*/75},
//       {&Writer::ConvertLabels, kOptionalStep, /*percent=*/80},
//   };
//   return StepRunner(progress_).RunAll(writer_, kFinish);

#pragma once

#include <chrono>
#include <string_view>
#include <utility>
#include <vector>

#include "common/Log.h"
#include "job/ProgressControl.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// In place of a failure line: the job goes on when the step fails, as far as Tolerate allows.
inline constexpr const char* kOptionalStep = nullptr;

// In place of a percentage.
inline constexpr int kNoReport = -1;

// A row of a table of steps; the fields are the arguments of StepRunner::Run.
template <class Owner>
struct Step {
  int (Owner::*run)();
  const char* failure;
  int percent = kNoReport;
  const char* timed_as = nullptr;
};

// Runs steps and logs in the name of the function that made it.
class StepRunner {
 public:
  enum Stopping { kWatchStopFlag, kIgnoreStopFlag };

  explicit StepRunner(const RestoreProgressManager& progress, Stopping stopping = kWatchStopFlag,
                      SourceLocation where = SourceLocation::current())
      : progress_(progress), stopping_(stopping), where_(where) {}

  // Returns 1315 instead of running `step` when the host has asked to stop. When the step fails,
  // logs `failure` and returns its code; otherwise reports `percent`. With `timed_as`, the step
  // appears under that name in the time summary.
  [[nodiscard]] int Run(auto&& step, const char* failure, int percent = kNoReport,
                        const char* timed_as = nullptr) {
    if (stopping_ == kWatchStopFlag) RETURN_IF_ERROR(CheckStop(where_));
    const Clock::time_point start = Clock::now();
    const int code = step();
    if (timed_as != nullptr) TimeOf(timed_as) += Clock::now() - start;
    return Conclude(code, failure, percent);
  }

  // Runs a table of `owner`'s steps in order, up to the first that fails.
  [[nodiscard]] int RunAll(auto& owner, const auto& steps) {
    for (const auto& step : steps) {
      const auto run = [&] { return (owner.*step.run)(); };
      RETURN_IF_ERROR(Run(run, step.failure, step.percent, step.timed_as));
    }
    return kOk;
  }

  // The time of all runs under that name. A name that has none joins the summary with 0.
  double MillisecondsOf(std::string_view timed_as) { return TimeOf(timed_as).count(); }

  // Logs the time since the runner was made and each timed step's share of it.
  void LogTimeSummary() const;

 private:
  using Clock = std::chrono::steady_clock;
  using Milliseconds = std::chrono::duration<double, std::milli>;

  Milliseconds& TimeOf(std::string_view timed_as);
  int Conclude(int code, const char* failure, int percent) const;

  const RestoreProgressManager& progress_;
  Stopping stopping_;
  SourceLocation where_;
  Clock::time_point start_ = Clock::now();
  std::vector<std::pair<std::string_view, Milliseconds>> times_;
};

}  // namespace quendal
