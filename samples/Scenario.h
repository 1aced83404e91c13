// The one table of jobs, from which the benchmark and the fault tests run:
//
//   scenario.prepare(folder, /*messages=*/1000);
//   JobCall call(scenario.job(folder), OnProgress);
//   const int code = call.Run();

#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "samples/Job.h"

namespace quendal::samples {

// What a job may take at its large size. A row copy is the time that SQLite itself needs to copy
// the rows of the job's finished databases.
struct Budget {
  std::optional<double> row_copies;
  std::optional<double> mebibytes;
};

// A job together with an invented input. All it reads and writes lies below one folder, whose name
// may hold any character; paths here are relative to that folder.
struct Scenario {
  std::string name;  // As quendal-host calls the job, with a suffix for a variant.

  // Fills the empty `folder` with an input of so many messages, the same each time, and creates the
  // folders that the job expects. Throws when it cannot.
  std::function<void(const std::string& folder, int messages)> prepare;

  // The call that runs the job on a prepared folder. It may be made in another process than
  // `prepare`, so it knows only what the folder holds.
  std::function<Job(const std::string& folder)> job;

  std::vector<std::string> sources;    // The folders that must stay as they are.
  std::vector<std::string> databases;  // The finished databases, whatever the size of the input.
  // What a host or a merge takes for a finished result; a run that stops or fails leaves none of
  // it.
  std::vector<std::string> result_marks;
  bool watches_stop_flag = true;
  bool is_merge = false;  // Then `databases` exist beforehand, and a failure must not change them.
  int large_size = 1'000'000;
  Budget budget;
};

using Scenarios = std::vector<Scenario>;

// A variant named "...-wal" leaves the newest tenth of the messages in the backup's own "-wal" of
// the chat store, as a phone that had not checkpointed.
enum class Source { kCheckpointed, kNewestInWal };
inline constexpr size_t kWalShare = 10;

// A merge's phone holds half the chats of what was converted and none of its messages. A variant
// named "...-twins" holds the very history that was converted, as a phone merged into its own round
// trip, so that each of its messages has a twin.
enum class Overlap { kOtherHalf, kEveryMessage };

Scenarios AllScenarios();

// Each area lists its own, as a rule in a file of the function's name.
Scenarios AndroidToIosScenarios();
Scenarios IosToAndroidScenarios();
Scenarios TransferScenarios();
Scenarios ICloudScenarios();
Scenarios MergeIntoIosScenarios();
Scenarios MergeIntoAndroidScenarios();
Scenarios OlderAndroidToIosScenarios();
Scenarios OlderIosToAndroidScenarios();
Scenarios LineScenarios();
Scenarios SmsScenarios();

}  // namespace quendal::samples
