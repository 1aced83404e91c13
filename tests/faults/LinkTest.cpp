// A symbolic link, at a name that a job writes, that points at a file of its source: the job writes
// a file of its own in the link's place, and the source stays as it was.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/FileUtil.h"
#include "interface/lib_quendal.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Jobs.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 20;

// The files that SQLite writes beside a database.
constexpr const char* kJournals[] = {"-wal", "-shm", "-journal"};

// Names that a job writes and removes before it returns, so that no run leaves them.
const std::vector<std::string>& PassingNames(const std::string& job) {
  static const std::vector<std::string> kNone;
  static const std::map<std::string, std::vector<std::string>> kNames = {
      {"line-android-to-ios", {"out/wal-empty", "out/shm-empty"}},
  };
  const auto names = kNames.find(job);
  return names != kNames.end() ? names->second : kNone;
}

// Where a job refuses anything at a name, a link too, before it writes: the names, and its code.
struct Refusal {
  std::vector<std::string> names;
  int code = 0;
};

std::optional<Refusal> RefusalOf(const std::string& job) {
  // The copy of the phone's SMS database is never put where something is.
  const Refusal copy = {{"temp/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28",
                         "temp/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28-journal",
                         "temp/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28-wal"},
                        QN_ERROR_EXCEPTION};
  // A merge reads the conversion's chat store, with its log, before it writes: a link there is a
  // store it cannot read.
  const auto store_logs = [](const std::string& store) {
    return Refusal{{"out/" + store + "-journal", "out/" + store + "-wal"}, QN_ERROR_PREPARE};
  };
  static const std::map<std::string, Refusal> kRefusals = {
      {"restore-sms", copy},
      {"restore-sms-wal", copy},
      {"merge-into-ios", store_logs("7c7fba66680ef796b916b067077cc246adacf01d")},
      {"merge-into-ios-wal", store_logs("7c7fba66680ef796b916b067077cc246adacf01d")},
      {"merge-into-ios-business", store_logs("724bd3b98b18518b455a87c1f3ac3a0d189c4466")},
      {"merge-into-ios-business-wal", store_logs("724bd3b98b18518b455a87c1f3ac3a0d189c4466")},
      {"merge-into-ios-twins", store_logs("7c7fba66680ef796b916b067077cc246adacf01d")},
      {"merge-into-ios-business-twins", store_logs("724bd3b98b18518b455a87c1f3ac3a0d189c4466")},
      // The caller names the map itself, and one that leads into a source is refused as such.
      {"line-update-attachments", {{"out/Android_iOS_AttachmentMap.json"}, QN_ERROR_ARGUMENT}},
  };
  const auto refusal = kRefusals.find(job);
  return refusal != kRefusals.end() ? std::optional(refusal->second) : std::nullopt;
}

// The folders outside the sources.
std::set<std::string> FoldersBeside(const PreparedScenario& prepared) {
  const std::vector<std::string>& sources = prepared.scenario().sources;
  std::set<std::string> folders;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prepared.folder())) {
    const fs::path relative = entry.path().lexically_relative(prepared.folder());
    if (entry.is_directory() &&
        std::ranges::find(sources, relative.begin()->native()) == sources.end()) {
      folders.insert(relative);
    }
  }
  return folders;
}

// Every name that a run of the job writes in the folders that it does not only read: each file
// that it leaves, each under its unfinished name, each database's journals under both names, and
// each folder that it makes; with whether it is a folder's.
std::map<std::string, bool> WrittenNames(const PreparedScenario& prepared) {
  std::set<std::string> files;
  prepared.Reset();
  for (const auto& [name, rows] : prepared.Files()) files.insert(name.substr(0, name.find('|')));
  const std::set<std::string> before = files;
  const std::set<std::string> folders_before = FoldersBeside(prepared);
  prepared.Run();
  for (const auto& [name, rows] : prepared.Files()) files.insert(name.substr(0, name.find('|')));

  std::set<std::string> names;
  for (const std::string& file : files) {
    const bool is_database = IsDatabase(prepared.folder() + "/" + file);
    // What a merge writes into stands there already: its journals are what it creates.
    if (!before.contains(file)) names.insert({file, UnfinishedPath(file)});
    if (!is_database) continue;
    for (const char* journal : kJournals) {
      names.insert({file + journal, UnfinishedPath(file) + journal});
    }
  }
  for (const std::string& name : PassingNames(prepared.scenario().name)) names.insert(name);
  std::map<std::string, bool> kinds;
  for (const std::string& name : names) kinds[name] = false;
  // A folder that the job makes for its files.
  for (const std::string& folder : FoldersBeside(prepared)) {
    if (!folders_before.contains(folder)) kinds[folder] = true;
  }
  // A file that the caller names itself is the caller's to choose, and is checked as such.
  const Job job = prepared.scenario().job(prepared.folder());
  for (const Job::Text& given : {job.out_folder, job.temp_folder}) {
    if (given) kinds.erase(fs::path(*given).lexically_relative(prepared.folder()));
  }
  return kinds;
}

// The source file that a write through a link would harm most: a database where there is one.
std::string SourceTarget(const PreparedScenario& prepared) {
  const std::vector<std::string> files = prepared.SourceFiles();
  const auto database = std::ranges::find_if(
      files, [&](const std::string& file) { return IsDatabase(prepared.folder() + "/" + file); });
  return prepared.folder() + "/" + (database != files.end() ? *database : files.front());
}

class LinkAtAWrittenNameTest : public testing::TestWithParam<std::string> {};

TEST_P(LinkAtAWrittenNameTest, IsReplacedAndTheSourceStaysAsItWas) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const Outcome clean = prepared.RunAfresh();
  ASSERT_EQ(clean.code, 0);
  const std::map<std::string, bool> names = WrittenNames(prepared);
  if (names.empty()) GTEST_SKIP() << "the job writes no file";
  const std::optional<Refusal> refusal = RefusalOf(GetParam());
  const std::string target = SourceTarget(prepared);
  const std::string target_folder = prepared.folder() + "/" + prepared.scenario().sources.front();
  for (const auto& [name, is_folder] : names) {
    SCOPED_TRACE(name);
    prepared.Reset();
    const auto sources = prepared.Sources();
    const fs::path link = prepared.folder() + "/" + name;
    fs::create_directories(link.parent_path());
    fs::create_symlink(is_folder ? target_folder : target, link);
    const Outcome outcome = prepared.Run();
    EXPECT_EQ(prepared.Sources(), sources);
    const bool is_refused =
        refusal && std::ranges::find(refusal->names, name) != refusal->names.end();
    EXPECT_EQ(outcome.code, is_refused ? refusal->code : clean.code);
    if (is_refused) continue;
    // A link at a name that this run did not write stays, and is no part of its result.
    if (fs::is_symlink(fs::symlink_status(link))) fs::remove(link);
    EXPECT_EQ(prepared.Files(), clean.files);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, LinkAtAWrittenNameTest, testing::ValuesIn(ScenarioNames()),
                         TestNameOf);

}  // namespace
}  // namespace quendal::test
