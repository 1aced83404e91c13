// A backup copied badly, or something other than a file where a job looks for a database. A
// Manifest.db that lists nothing would hide the logs that hold the phone's newest rows, so every
// job that reads one refuses it. A pipe, a folder or a device at a file's name is never opened,
// which for a pipe would wait for ever: it is refused as missing or damaged, at once.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/RestoreCommon.h"
#include "common/ReturnCodes.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Database.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 20;

// The Manifest.db files and the databases below the scenario's sources, relative to its folder.
std::vector<std::string> SourceFilesWhere(const PreparedScenario& prepared,
                                          const std::function<bool(const std::string&)>& which) {
  std::vector<std::string> found;
  for (const std::string& file : prepared.SourceFiles()) {
    if (which(prepared.folder() + "/" + file)) found.push_back(file);
  }
  return found;
}

bool IsManifest(const std::string& path) {
  return fs::path(path).filename() == ios_manifest_filename;
}

// How a run in a child process ended; none when it did not end in time, for then it waits on
// something and is killed.
struct Ending {
  int code = 0;
  std::optional<std::string> result;
  bool operator==(const Ending&) const = default;
};

std::optional<Ending> RunWithin(const PreparedScenario& prepared, std::chrono::seconds patience) {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    const Outcome outcome = prepared.Run();
    const std::string told =
        std::to_string(outcome.code) + (outcome.result ? "=" : "!") + outcome.result.value_or("");
    _exit(write(ends[1], told.data(), told.size()) == static_cast<ssize_t>(told.size()) ? 0 : 1);
  }
  close(ends[1]);
  const auto deadline = std::chrono::steady_clock::now() + patience;
  std::string told;
  bool ended = false;
  while (!ended) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready = {.fd = ends[0], .events = POLLIN};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) != 1) break;
    char chunk[4096];
    const ssize_t got = read(ends[0], chunk, sizeof chunk);
    if (got < 0) break;
    told.append(chunk, static_cast<size_t>(got));
    ended = got == 0;
  }
  close(ends[0]);
  if (!ended) kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  const size_t mark = told.find_first_of("=!");
  if (!ended || mark == std::string::npos) return std::nullopt;
  Ending ending{.code = std::stoi(told.substr(0, mark))};
  if (told[mark] == '=') ending.result = told.substr(mark + 1);
  return ending;
}

// A job that waits on a pipe waits for ever; one that does not ends in far less.
constexpr auto kPatience = std::chrono::seconds(20);

class DamagedManifestTest : public testing::TestWithParam<std::string> {};

// Each Manifest.db that the job reads, left empty, without its table or with nothing in it, is
// refused before anything is written; one that it does not read changes nothing.
TEST_P(DamagedManifestTest, IsRefusedBeforeAnythingIsWritten) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const std::vector<std::string> manifests = SourceFilesWhere(prepared, IsManifest);
  ASSERT_THAT(manifests, testing::Not(testing::IsEmpty()));
  const Outcome whole = prepared.RunAfresh();
  ASSERT_EQ(whole.code, 0);

  const std::pair<const char*, std::function<void(const std::string&)>> damages[] = {
      {"empty", [](const std::string& path) { fs::resize_file(path, 0); }},
      {"without its table", [](const std::string& path) { RunSql(path, "DROP TABLE Files"); }},
      {"listing nothing", [](const std::string& path) { RunSql(path, "DELETE FROM Files"); }},
  };
  size_t refused = 0;
  for (const std::string& manifest : manifests) {
    for (const auto& [damage, apply] : damages) {
      SCOPED_TRACE(manifest + " " + damage);
      prepared.Reset();
      apply(prepared.folder() + "/" + manifest);
      const auto files = prepared.Files();
      const auto sources = prepared.Sources();
      const CapturedLog log;
      Outcome outcome = prepared.Run();
      EXPECT_EQ(prepared.Sources(), sources);
      if (outcome.code == 0) {
        outcome.files = prepared.Files();
        EXPECT_EQ(outcome, whole) << "the job read a damaged Manifest.db";
        continue;
      }
      ++refused;
      EXPECT_EQ(outcome.code, kErrorPrepare);
      EXPECT_EQ(outcome.result, std::nullopt);
      EXPECT_EQ(prepared.Files(), files);
      EXPECT_THAT(log.text(), testing::AllOf(testing::HasSubstr(manifest + "} is empty or damaged"),
                                             testing::HasSubstr("make a new backup")));
    }
  }
  EXPECT_GT(refused, 0u) << "no Manifest.db counted";
}

INSTANTIATE_TEST_SUITE_P(EveryJobThatReadsABackup, DamagedManifestTest,
                         testing::ValuesIn(ScenarioNames([](const samples::Scenario& scenario) {
                           for (const char* reader : {"ios-to-", "merge-into-ios", "older-ios-to-",
                                                      "line-ios-to-", "restore-sms"}) {
                             if (scenario.name.starts_with(reader)) return true;
                           }
                           return false;
                         })),
                         TestNameOf);

class NoRegularFileTest : public testing::TestWithParam<std::string> {};

// A pipe, and a folder, at the name of each database of the sources, at its log's name beside it,
// at each Manifest.db and at each other file there, a medium, a thumbnail or a map: the job ends at
// once, as it ends when nothing is there, or with a failure and no result. Nothing but a regular
// file is read, or listed for the host to copy.
TEST_P(NoRegularFileTest, AtADatabasesNameIsRefusedAsMissingOrDamaged) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  std::vector<std::string> databases;
  for (const std::string& file : SourceFilesWhere(prepared, [](const std::string& path) {
         return IsManifest(path) || IsDatabase(path);
       })) {
    databases.push_back(file);
    if (!IsManifest(file)) databases.push_back(file + kWalSuffix);
  }
  ASSERT_THAT(databases, testing::Not(testing::IsEmpty()));
  for (const std::string& file : prepared.SourceFiles()) {
    if (std::ranges::find(databases, file) == databases.end()) databases.push_back(file);
  }

  const std::pair<const char*, std::function<void(const std::string&)>> others[] = {
      {"a pipe",
       [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), S_IRUSR | S_IWUSR), 0); }},
      {"a folder", [](const std::string& path) { fs::create_directory(path); }},
  };
  for (const std::string& database : databases) {
    const std::string path = prepared.folder() + "/" + database;
    prepared.Reset();
    fs::remove(path);
    const std::optional<Ending> without = RunWithin(prepared, kPatience);
    ASSERT_TRUE(without.has_value()) << database;
    for (const auto& [other, put] : others) {
      SCOPED_TRACE(database + " is " + other);
      prepared.Reset();
      fs::remove(path);
      put(path);
      const std::optional<Ending> ending = RunWithin(prepared, kPatience);
      ASSERT_TRUE(ending.has_value()) << "the job waited on it";
      if (ending->code == 0) {
        EXPECT_EQ(ending, without) << "the job took it for a database";
      } else {
        EXPECT_EQ(ending->result, std::nullopt);
        EXPECT_THAT(prepared.MarksLeft(), testing::IsEmpty());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, NoRegularFileTest, testing::ValuesIn(ScenarioNames()),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
