// What the exported functions have in common. Each of them checks, delegates and returns.

#pragma once

#include <array>
#include <string>
#include <utility>

#include "common/FileUtil.h"
#include "common/FolderLocks.h"
#include "common/Log.h"
#include "common/LogFolder.h"
#include "common/StringUtil.h"
#include "interface/lib_quendal.h"
#include "job/CatchExceptions.h"
#include "job/ObjectController.h"
#include "job/ProgressControl.h"
#include "job/RestoreProgressManager.h"

namespace quendal {

// While it lives, the stop flag is at "running", which is when StopRestoreData can reach the job,
// and the job's thread is known. It lets the folders go before it lowers the flag, so that a host
// whose StopRestoreData has returned can start the next job into them at once; a job that starts
// meanwhile raises its flag only once this one's is down.
class RunningJob {
 public:
  explicit RunningJob(FolderLocks folders);
  ~RunningJob();

  RunningJob(const RunningJob&) = delete;
  RunningJob& operator=(const RunningJob&) = delete;

 private:
  FolderLocks folders_;
};

// Whether the calling thread is the one that runs the long job: a progress callback's.
bool IsOnJobThread();

// Runs `job(progress)` as the running job, holding `folders` until it ends, however it ends.
int AsRunningJob(QnProgressCallback callback, FolderLocks folders, auto&& job) noexcept {
  RestoreProgressManager progress(callback);
  const RunningJob running(std::move(folders));
  return CatchExceptions([&] { return job(progress); });
}

// The folders that a job writes into; NULL where there is none.
using WrittenFolders = std::array<const char*, 2>;

// Returns 0, or 1303, logged, when a written folder is a read one or lies inside one, by whatever
// name: what a job reads is never written. Missing ones are passed over.
[[nodiscard]] int RefuseWritingIntoRead(const WrittenFolders& written, const ReadFolders& read);

// The things in which the long jobs differ.
struct LongJob {
  void (*log_entry)(const char* name, const QnRestoreParams& params);
  WrittenFolders (*writes_into)(const QnRestoreParams& params);
  ReadFolders (*reads_from)(const QnRestoreParams& params);
  int (*dispatch)(QnRestoreParams& params, RestoreProgressManager& progress);
  // NULL, or creates what the job creates of its folders before it begins.
  void (*create_folders)(const QnRestoreParams& params);
};

// The frame of the long job called `name`: logs its entry, clears the result, locks the folders
// that it writes into, dispatches it as the running job and logs the code. A job that would write
// into a folder that it only reads, its log's included, or that finds one of its folders held by
// another, returns 1303 at once, creates none, and leaves the stop flag alone.
int RunLongJob(const char* name, QnRestoreParams* params, LongJob job) noexcept;

// Initialises a driver and, if that succeeds, runs it into the record's result.
[[nodiscard]] int RunDriver(ObjectManager::ObjectController&& driver, QnRestoreParams& params);

// Forgets the record's result without releasing it.
inline void ClearResult(QnRestoreParams& params) {
  params.result_data = nullptr;
  params.result_len = 0;
}

bool AllExist(const auto... paths) { return (CheckIsFileExist(paths) && ...); }

}  // namespace quendal
