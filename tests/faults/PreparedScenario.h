// A job of the table of jobs, on a small input that is made once and copied afresh for every run:
// what the fault tests run a job on, again and again.

#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "samples/Scenario.h"
#include "samples/TempFolder.h"

namespace quendal::test {

// What a log line at the level of an error holds, after the log's tag.
inline constexpr char kErrorLogLine[] = "] [3] ";

// What a host and its user see of a run.
struct Outcome {
  int code = 0;
  std::optional<std::string> result;
  size_t reports = 0;
  // See PreparedScenario::Files.
  std::map<std::string, int64_t> files;

  bool operator==(const Outcome&) const = default;
};

class PreparedScenario {
 public:
  // Prepares the input in a folder of that name below a new temporary folder.
  PreparedScenario(samples::Scenario scenario, int messages, const std::string& name = "work");

  const samples::Scenario& scenario() const { return scenario_; }
  const std::string& folder() const { return work_; }

  // A path that leads from any folder below this one's to a place beside it.
  std::string EscapeBeside() const;

  // What the runs left beside the folder.
  std::vector<std::string> Strays() const;

  // Puts the prepared input back, as it was before any run.
  void Reset() const;

  // Runs the job on the folder as it is, calling `on_report` with the number of each report.
  // Leaves the outcome's `files` empty.
  Outcome Run(const std::function<void(size_t)>& on_report = {}) const;

  // Runs the job on the folder as it is in a child process, which is killed at that report, as by a
  // power cut. False when the job ended before it.
  bool RunKilledAt(size_t report) const;
  // The same, killed by what the test arranged, such as FaultyRenames.
  bool RunUntilKilled() const;

  // Every file that the runs left outside the sources: the row count of each table of a database,
  // as "file|table"; 1 for a journal that holds anything; and 0 for any other file, which may hold
  // the folder's path.
  std::map<std::string, int64_t> Files() const;

  // Runs the job on a fresh copy of the input and looks at all it leaves.
  Outcome RunAfresh() const;

  // The scenario's result marks that the runs left.
  std::vector<std::string> MarksLeft() const;

  // Every file below the sources, with its digest.
  std::map<std::string, size_t> Sources() const;

  // The content of each database that a merge writes into, row by row.
  std::map<std::string, std::vector<std::string>> MergedContent() const;

  // The files below the sources, relative to the folder, but for the journals of databases.
  std::vector<std::string> SourceFiles() const;

 private:
  // Runs the job in a child process; true when it was killed.
  bool RunInChild(const std::function<void(size_t)>& on_report) const;

  samples::Scenario scenario_;
  samples::TempFolder temp_;
  std::string pristine_;
  std::string work_;
};

// The names of the table's jobs, for parameterised tests; `which` selects some.
std::vector<std::string> ScenarioNames(
    const std::function<bool(const samples::Scenario&)>& which = {});
samples::Scenario ScenarioNamed(const std::string& name);

// Whether a file is an SQLite database.
bool IsDatabase(const std::string& path);

}  // namespace quendal::test
