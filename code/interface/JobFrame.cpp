#include "interface/JobFrame.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <utility>

namespace quendal {
namespace {

std::atomic<std::thread::id> s_job_thread;  // No thread's while no job runs.

// A job that takes the folders as soon as the last one lets them go must not find its thread and
// flag lowered after it raised them.
std::mutex s_job_start_and_end;

}  // namespace

RunningJob::RunningJob(FolderLocks folders) : folders_(std::move(folders)) {
  const std::lock_guard starting(s_job_start_and_end);
  s_job_thread.store(std::this_thread::get_id());
  JobState().store(kJobRunning);
}

RunningJob::~RunningJob() {
  const std::lock_guard ending(s_job_start_and_end);
  folders_.Release();
  s_job_thread.store({});
  JobState().store(kJobIdle);
}

bool IsOnJobThread() { return s_job_thread.load() == std::this_thread::get_id(); }

int RefuseWritingIntoRead(const WrittenFolders& written, const ReadFolders& read) {
  for (const char* const folder : written) {
    for (const char* const source : read) {
      if (!AnyMissing(folder, source)) RETURN_IF_ERROR(RefuseWritingInto(folder, source));
    }
  }
  return kOk;
}

int RunLongJob(const char* name, QnRestoreParams* params, LongJob job) noexcept {
  int code = kErrorArgument;
  if (params != nullptr) ClearResult(*params);
  if (params != nullptr && LogLiesIn(job.reads_from(*params))) return code;
  if (params != nullptr) {
    job.log_entry(name, *params);
    code = CatchExceptions([&] {
      RETURN_IF_ERROR(RefuseWritingIntoRead(job.writes_into(*params), job.reads_from(*params)));
      FolderLocks folders;
      // Only a folder that is there can be held, so a refused job creates none.
      RETURN_IF_ERROR(folders.Take(job.writes_into(*params)));
      if (job.create_folders != nullptr) {
        job.create_folders(*params);
        RETURN_IF_ERROR(folders.Take(job.writes_into(*params)));
      }
      return AsRunningJob(
          params->progress_callback, std::move(folders),
          [&](RestoreProgressManager& progress) { return job.dispatch(*params, progress); });
    });
  }
  Log(kLogInfo, "End %s, return %d", name, code);
  return code;
}

int RunDriver(ObjectManager::ObjectController&& driver, QnRestoreParams& params) {
  RETURN_IF_ERROR(driver._InitObjectResource());
  return driver._RunRestore(params.result_data, params.result_len);
}

}  // namespace quendal
