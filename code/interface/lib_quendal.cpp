// The exported functions that are not jobs.

#include "interface/lib_quendal.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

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
  // The log file is created at a job's first line, so it is named whole: it lies where the host
  // named it, whichever folder the process works in by then.
  std::error_code error;
  std::string folder = std::filesystem::absolute(log_folder, error);
  if (error) folder = log_folder;
  InitLogEx(config_folder, kLogTag, (folder + '/' + kLogFileName).c_str());
  s_config_folder = config_folder;
  KeepLogFolder(std::move(folder));
  Log(kLogInfo, "tarnwick sdk: %s", kVersion);
}

// Raises the flag from "running" to "stop requested", and returns it as it is then. One exchange: a
// job that ended between a read and a write would never answer the request.
int32_t RequestStop() {
  int32_t state = kJobRunning;
  return JobState().compare_exchange_strong(state, kJobStopRequested) ? kJobStopRequested : state;
}

// Returns how long it waited.
std::chrono::milliseconds StopAndWait() {
  int32_t state = RequestStop();
  int polls = 0;
  for (; state == kJobStopRequested && polls < kMaxStopPolls; ++polls) {
    std::this_thread::sleep_for(kStopPollInterval);
    state = JobState().load();
  }

  // An unanswered request lapses. A job that has started meanwhile keeps its flag.
  if (state != kJobRunning) JobState().compare_exchange_strong(state, kJobIdle);
  return polls * kStopPollInterval;
}

// The job cannot answer while its own thread waits, as a progress callback would: it stops at its
// next test instead.
std::chrono::milliseconds StopWithoutWaiting() {
  RequestStop();
  return {};
}

}  // namespace
}  // namespace quendal

using namespace quendal;

void InitRestoreData(const char* log_folder, const char* config_folder) {
  if (log_folder == nullptr || config_folder == nullptr) return;
  CatchExceptions([&] { StartLog(log_folder, config_folder); });
}

void StopRestoreData() {
  CatchExceptions([name = __func__] {
    Log(kLogInfo, "Enter %s", name);
    const auto waited = IsOnJobThread() ? StopWithoutWaiting() : StopAndWait();
    Log(kLogInfo, "End %s, Stop consume {%lld}", name, waited.count());
  });
}

void FreeRestoreData(QnRestoreParams* params) {
  if (params == nullptr || params->result_data == nullptr) return;
  std::free(params->result_data);
  ClearResult(*params);
}
