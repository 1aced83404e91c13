// A symbolic link, at a name that a job writes, that points at a file of its source: the job writes
// a file of its own in the link's place, and the source stays as it was. At a journal's name of a
// database that it writes, where SQLite would write into what a link leads to, a link of either
// kind, a folder or a pipe is refused before the database is opened, and the folder stays as it
// was.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/FileUtil.h"
#include "interface/lib_quendal.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Files.h"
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
  const Refusal copy = {{"temp/3d/3d0d7e5fb2ce288813306e4d4636395e047a3d28"}, QN_ERROR_EXCEPTION};
  static const std::map<std::string, Refusal> kRefusals = {
      {"restore-sms", copy},
      {"restore-sms-wal", copy},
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

// The databases that a run of the job creates or changes outside its sources, its settings too.
std::set<std::string> WrittenDatabases(const PreparedScenario& prepared) {
  const auto contents = [&] {
    std::map<std::string, size_t> databases;
    for (const auto& [name, rows] : prepared.Files()) {
      const std::string file = name.substr(0, name.find('|'));
      const std::string path = prepared.folder() + "/" + file;
      if (IsDatabase(path)) databases[file] = std::hash<std::string>()(ReadFile(path));
    }
    return databases;
  };
  prepared.Reset();
  const auto before = contents();
  prepared.Run();
  std::set<std::string> databases;
  for (const auto& [file, content] : contents()) {
    const auto earlier = before.find(file);
    if (earlier == before.end() || earlier->second != content) databases.insert(file);
  }
  return databases;
}

// Every name that a run of the job writes in the folders that it does not only read: each file
// that it leaves, each under its unfinished name, and each folder that it makes; with whether it is
// a folder's. The journals of its databases are JournalTest's.
std::map<std::string, bool> WrittenNames(const PreparedScenario& prepared) {
  std::set<std::string> files;
  prepared.Reset();
  for (const auto& [name, rows] : prepared.Files()) files.insert(name.substr(0, name.find('|')));
  const std::set<std::string> before = files;
  const std::set<std::string> folders_before = FoldersBeside(prepared);
  prepared.Run();
  for (const auto& [name, rows] : prepared.Files()) files.insert(name.substr(0, name.find('|')));

  const auto is_journal = [&](const std::string& file) {
    return std::ranges::any_of(kJournals, [&](std::string_view journal) {
      return file.ends_with(journal) &&
             IsDatabase(prepared.folder() + "/" + file.substr(0, file.size() - journal.size()));
    });
  };
  std::set<std::string> names;
  for (const std::string& file : files) {
    // What a merge writes into stands there already.
    if (!before.contains(file) && !is_journal(file)) names.insert({file, UnfinishedPath(file)});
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

class JournalTest : public testing::TestWithParam<std::string> {};

// At each journal's name of each database that the job writes, under its own name and under the
// one it is written at until it is whole: what SQLite would take for the database's log, and write
// through. A job that never opens a database under its unfinished name may run as if nothing were
// there.
TEST_P(JournalTest, NotTheDatabasesOwnIsRefusedAndTheFolderStaysAsItWas) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const Outcome clean = prepared.RunAfresh();
  ASSERT_EQ(clean.code, 0);
  const std::set<std::string> databases = WrittenDatabases(prepared);
  if (databases.empty()) GTEST_SKIP() << "the job changes no database of this input";
  const std::string target = SourceTarget(prepared);
  using Put = void (*)(const std::string& target, const fs::path& at);
  const std::pair<const char*, Put> others[] = {
      {"a hard link", [](const std::string& target,
                         const fs::path& at) { ASSERT_EQ(link(target.c_str(), at.c_str()), 0); }},
      {"a symbolic link",
       [](const std::string& target, const fs::path& at) { fs::create_symlink(target, at); }},
      {"a folder", [](const std::string&, const fs::path& at) { fs::create_directory(at); }},
      {"a pipe", [](const std::string&,
                    const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), S_IRUSR | S_IWUSR), 0); }},
  };
  for (const std::string& database : databases) {
    for (const std::string& name : {database, UnfinishedPath(database)}) {
      for (const char* journal : kJournals) {
        for (const auto& [other, put] : others) {
          SCOPED_TRACE(name + journal + " is " + other);
          prepared.Reset();
          const fs::path at = prepared.folder() + "/" + name + journal;
          fs::create_directories(at.parent_path());
          const auto sources = prepared.Sources();
          const auto files = prepared.Files();
          put(target, at);
          const Outcome outcome = prepared.Run();
          EXPECT_EQ(prepared.Sources(), sources);
          const bool stays = fs::exists(fs::symlink_status(at));
          EXPECT_TRUE(stays) << "the job removed it";
          fs::remove(at);
          if (name != database && outcome.code == 0) {
            EXPECT_EQ(prepared.Files(), clean.files);
            continue;
          }
          // The LINE conversions refuse a folder at any name that they write, in their own words.
          const bool tells_folder = std::string_view(other) == "a folder" &&
                                    GetParam().starts_with("line-") &&
                                    outcome.code == QN_ERROR_ARGUMENT;
          EXPECT_TRUE(outcome.code == QN_ERROR_OPEN_DATABASE || tells_folder) << outcome.code;
          EXPECT_EQ(outcome.result, std::nullopt);
          EXPECT_EQ(prepared.Files(), files);
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, JournalTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
