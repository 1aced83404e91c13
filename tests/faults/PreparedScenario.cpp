/*
 * Keeps two copies of a job's input in one temporary folder: a pristine one, and a working one
 * that the job runs on. Reset replaces the working copy by the pristine one; until then, what
 * earlier runs left stays in place for the next. A run takes place in this process, or in a forked
 * child where a kill is wanted. Both work on the same disk, so the parent can read what a killed
 * child left.
 */
#include "tests/faults/PreparedScenario.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sqlite/TableWriter.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

// Compares only the first part of each path: with the folders {"backup/a"}, "backup/b/file" counts
// as below one too. The relative path must not be empty.
bool IsBelowAny(const fs::path& relative, const std::vector<std::string>& folders) {
  const std::string first = *relative.begin();
  for (const std::string& folder : folders) {
    if (first == *fs::path(folder).begin()) return true;
  }
  return false;
}

// A journal that a run leaves is part of its database, and SQLite reads it with it.
bool IsCompanion(const fs::path& file) {
  const std::string name = file.filename();
  return name.ends_with("-shm") || name.ends_with("-wal") || name.ends_with("-journal");
}

std::vector<std::string> Tables(const std::string& database) {
  return Select(database, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
}

}  // namespace

bool IsDatabase(const std::string& path) {
  // The length is given because the zero byte at the end belongs to the header. A missing or empty
  // file leaves the buffer all zeros and does not match.
  static constexpr std::string_view kHeader("SQLite format 3\0", 16);
  char header[kHeader.size()] = {};
  std::ifstream(path, std::ios::binary).read(header, sizeof header);
  return std::string_view(header, sizeof header) == kHeader;
}

PreparedScenario::PreparedScenario(samples::Scenario scenario, int messages,
                                   const std::string& name)
    : scenario_(std::move(scenario)), pristine_(temp_ / "pristine"), work_(temp_.Folder(name)) {
  // The input may name its own files, so it is made where the job runs.
  scenario_.prepare(work_, messages);
  // Copied only once the input is prepared, or Reset would bring back an incomplete one.
  fs::copy(work_, pristine_, fs::copy_options::recursive);
}

std::string PreparedScenario::EscapeBeside() const {
  constexpr int kDeepest = 12;
  std::string path;
  // The root's parent is the root itself, so steps beyond it do no harm, and from up to 12 levels
  // down the path reaches the root before it descends again. A temporary folder /tmp/x gives
  // twelve "../" and then "tmp/x/escaped".
  for (int level = 0; level < kDeepest; ++level) path += "../";
  return path + temp_.path().substr(1) + "/escaped";
}

std::vector<std::string> PreparedScenario::Strays() const {
  std::vector<std::string> strays;
  for (const fs::directory_entry& entry : fs::directory_iterator(temp_.path())) {
    if (entry.path() != pristine_ && entry.path() != work_) strays.push_back(entry.path());
  }
  return strays;
}

void PreparedScenario::Reset() const {
  // Clearing first removes the files that a run added; besides, fs::copy with these options fails
  // on a file that is already there.
  fs::remove_all(work_);
  fs::copy(pristine_, work_, fs::copy_options::recursive);
}

Outcome PreparedScenario::Run(const std::function<void(size_t)>& on_report) const {
  const JobRun run = RunJob(scenario_.job(work_), on_report);
  return {.code = run.code, .result = run.text, .reports = run.reports.size()};
}

bool PreparedScenario::RunKilledAt(size_t report) const {
  return RunInChild([&](size_t number) {
    // Called in the child, so the signal ends the child alone. A number beyond the last report
    // never comes up, and the child then ends by itself.
    if (number == report) raise(SIGKILL);
  });
}

bool PreparedScenario::RunUntilKilled() const { return RunInChild({}); }

bool PreparedScenario::RunInChild(const std::function<void(size_t)>& on_report) const {
  // A job on this small input ends in far less; one that hangs must not hold up the whole suite.
  constexpr unsigned kPatienceSeconds = 60;

  const pid_t child = fork();
  if (child == 0) {
    // SIGALRM ends a process that does not handle it, and the parent tells this from the wanted
    // kill by the signal's number.
    alarm(kPatienceSeconds);
    Run(on_report);
    // Without this the child would go on with the rest of the tests. _exit also runs no exit
    // handlers and writes out nothing that stdio had buffered before the fork.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
    throw std::runtime_error("the job ran for a minute and was killed");
  }
  // A job that ended by itself gives false, whatever its code.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

Outcome PreparedScenario::RunAfresh() const {
  Reset();
  Outcome outcome = Run();
  outcome.files = Files();
  return outcome;
}

std::map<std::string, int64_t> PreparedScenario::Files() const {
  std::map<std::string, int64_t> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work_)) {
    const fs::path relative = entry.path().lexically_relative(work_);
    if (!entry.is_regular_file() || IsBelowAny(relative, scenario_.sources)) continue;
    // The host copies a database's main file alone, so a finished job leaves no journal that
    // holds anything.
    if (IsCompanion(entry.path())) {
      if (!relative.string().ends_with("-shm")) files[relative] = entry.file_size() > 0 ? 1 : 0;
      continue;
    }
    if (!IsDatabase(entry.path())) {
      files[relative] = 0;
      continue;
    }
    for (const std::string& table : Tables(entry.path())) {
      // A table chat with 12 rows in out/a.db gives "out/a.db|chat" the value 12; a database
      // without tables adds no entry.
      files[relative.string() + "|" + table] =
          SelectInt(entry.path(), "SELECT COUNT(*) FROM " + QuoteIdentifier(table));
    }
  }
  return files;
}

std::vector<std::string> PreparedScenario::MarksLeft() const {
  std::vector<std::string> left;
  for (const std::string& mark : scenario_.result_marks) {
    if (fs::exists(work_ + "/" + mark)) left.push_back(mark);
  }
  return left;
}

std::map<std::string, size_t> PreparedScenario::Sources() const {
  std::map<std::string, size_t> digests;
  for (const std::string& source : scenario_.sources) digests.merge(Snapshot(work_ + "/" + source));
  return digests;
}

std::map<std::string, std::vector<std::string>> PreparedScenario::MergedContent() const {
  std::map<std::string, std::vector<std::string>> contents;
  for (const std::string& name : scenario_.databases) {
    std::vector<std::string>& content = contents[name];
    const std::string database = work_ + "/" + name;
    // Opening it for writing rolls back what a failed run left in its journal.
    RunSql(database, "SELECT COUNT(*) FROM sqlite_master");
    for (const std::string& table : Tables(database)) {
      // Each table's name goes before its rows, so that an empty table still shows.
      content.push_back(table);
      for (std::string& row : Select(database, "SELECT * FROM " + QuoteIdentifier(table))) {
        content.push_back(std::move(row));
      }
    }
  }
  return contents;
}

std::vector<std::string> PreparedScenario::SourceFiles() const {
  std::vector<std::string> files;
  for (const std::string& source : scenario_.sources) {
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(work_ + "/" + source)) {
      if (entry.is_regular_file() && !IsCompanion(entry.path())) {
        files.push_back(entry.path().lexically_relative(work_));
      }
    }
  }
  return files;
}

std::vector<std::string> ScenarioNames(const std::function<bool(const samples::Scenario&)>& which) {
  std::vector<std::string> names;
  for (const samples::Scenario& scenario : samples::AllScenarios()) {
    if (!which || which(scenario)) names.push_back(scenario.name);
  }
  return names;
}

samples::Scenario ScenarioNamed(const std::string& name) {
  for (samples::Scenario& scenario : samples::AllScenarios()) {
    if (scenario.name == name) return std::move(scenario);
  }
  // A misspelt name stops the test here, rather than run it on an empty job.
  throw std::invalid_argument("no job is called " + name);
}

}  // namespace quendal::test
