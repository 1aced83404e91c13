// The exported functions that are not jobs.

#include "interface/lib_quendal.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/Log.h"
#include "interface/JobFrame.h"
#include "job/ProgressControl.h"
#include "platform/QnLogSDK.h"

namespace quendal {
namespace {

constexpr char kLogFileName[] = "TarnwickData.log";
constexpr char kVersion[] = "4, 0, 503-b-4887bc4";

constexpr std::chrono::milliseconds kStopPollInterval{100};
constexpr int kMaxStopPolls = 601;

std::string s_config_folder;  // Not empty once the log has been started.

void StartLog(const std::string& log_folder, const char* config_folder) {
  if (!s_config_folder.empty()) return Log(kLogInfo, "already initlized!");
  InitLogEx(config_folder, kLogTag, (log_folder + '/' + kLogFileName).c_str());
  s_config_folder = config_folder;
  Log(kLogInfo, "tarnwick sdk: %s", kVersion);
}

// Returns how long it waited.
std::chrono::milliseconds StopAndWait() {
  // One exchange: a job that ended between a read and a write would never answer the request.
  int32_t state = kJobRunning;
  if (JobState().compare_exchange_strong(state, kJobStopRequested)) state = kJobStopRequested;

  int polls = 0;
  for (; state == kJobStopRequested && polls < kMaxStopPolls; ++polls) {
    std::this_thread::sleep_for(kStopPollInterval);
    state = JobState().load();
  }

  // An unanswered request lapses. A job that has started meanwhile keeps its flag.
  if (state != kJobRunning) JobState().compare_exchange_strong(state, kJobIdle);
  return polls * kStopPollInterval;
}

}  // namespace
}  // namespace quendal

using namespace quendal;

void InitRestoreData(const char* log_folder, const char* config_folder) {
  if (AnyNull(log_folder, config_folder)) return;
  CatchExceptions([&] { StartLog(log_folder, config_folder); });
}

void StopRestoreData() {
  CatchExceptions([name = __func__] {
    Log(kLogInfo, "Enter %s", name);
    Log(kLogInfo, "End %s, Stop consume {%lld}", name, StopAndWait().count());
  });
}

void FreeRestoreData(QnRestoreParams* params) {
  if (params == nullptr || params->result_data == nullptr) return;
  std::free(params->result_data);
  ClearResult(*params);
}
