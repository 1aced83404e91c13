// Arguments that would have a job write where it must not: an empty text, which as a folder is the
// current one, an output or temporary folder that is one the job only reads, and a log there. Each
// is refused before anything is written, as is a folder of templates that lacks one.

#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "common/ReturnCodes.h"
#include "common/StringUtil.h"
#include "interface/lib_quendal.h"
#include "job/RestoreProgressManager.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Files.h"
#include "tests/support/Jobs.h"
#include "whatsapp/older/to_ios/WhatsAppAndroidToIOS.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

using Field = Job::Text Job::*;

constexpr int kMessages = 20;

// Runs `job` and expects it refused with `code`, the prepared folder as it was.
void ExpectRefused(const PreparedScenario& prepared, const Job& job, int code) {
  const auto files = prepared.Files();
  const auto sources = prepared.Sources();
  const JobRun run = RunJob(job);
  EXPECT_EQ(run.code, code);
  EXPECT_EQ(run.text, std::nullopt);
  EXPECT_EQ(prepared.Files(), files);
  EXPECT_EQ(prepared.Sources(), sources);
  EXPECT_THAT(prepared.Strays(), testing::IsEmpty());
}

// Runs in `folder` while it lives.
class InFolder {
 public:
  explicit InFolder(const fs::path& folder) : earlier_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~InFolder() { fs::current_path(earlier_); }

  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  fs::path earlier_;
};

// Runs in an empty folder of its own while it lives.
class InEmptyFolder {
 public:
  bool IsEmpty() const { return fs::is_empty(folder_.path()); }

 private:
  TempFolder folder_;
  InFolder in_{folder_.path()};
};

class EmptyTextTest : public testing::TestWithParam<std::string> {};

TEST_P(EmptyTextTest, IsRefusedAsNullIs) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const Job job = prepared.scenario().job(prepared.folder());
  // Nothing reads `adb_folder`, and an empty selection is the job's own case.
  const std::pair<Field, int> fields[] = {
      {&Job::resource_folder, kErrorArgument}, {&Job::backup_folder, kErrorArgument},
      {&Job::in_folder, kErrorArgument},       {&Job::out_folder, kErrorArgument},
      {&Job::temp_folder, kErrorArgument},     {&Job::serial, kErrorArgument},
      {&Job::account, kErrorAccount},
  };
  size_t tried = 0;
  for (const auto& [field, code] : fields) {
    if (!(job.*field)) continue;
    SCOPED_TRACE(tried);
    prepared.Reset();
    Job empty = job;
    empty.*field = "";
    const InEmptyFolder current;
    ExpectRefused(prepared, empty, code);
    EXPECT_TRUE(current.IsEmpty());
    ++tried;
  }
  if (tried == 0) GTEST_SKIP() << "the job takes no text of the record";
}

INSTANTIATE_TEST_SUITE_P(EveryJob, EmptyTextTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

// Every name by which a written folder can be a source or lie in it.
std::vector<std::string> NamesWithin(const std::string& folder, const std::string& source) {
  const std::string link = folder + "/link";
  fs::create_directory_symlink(folder + "/" + source, link);
  return {folder + "/" + source, folder + "/" + source + "/below", link, link + "/below",
          folder + "/elsewhere/../" + source};
}

class WritingIntoASourceTest : public testing::TestWithParam<std::string> {};

TEST_P(WritingIntoASourceTest, IsRefusedBeforeAnythingIsWritten) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const std::vector<std::string>& sources = prepared.scenario().sources;
  const Job job = prepared.scenario().job(prepared.folder());
  const auto is_source = [&](const Job::Text& text) {
    return std::ranges::any_of(sources, [&](const std::string& source) {
      return text == prepared.folder() + "/" + source;
    });
  };
  size_t tried = 0;
  for (const Field written : {&Job::out_folder, &Job::temp_folder}) {
    if (!(job.*written) || is_source(job.*written)) continue;
    for (const std::string& source : sources) {
      prepared.Reset();
      for (const std::string& name : NamesWithin(prepared.folder(), source)) {
        SCOPED_TRACE(name);
        Job into_source = job;
        into_source.*written = name;
        ExpectRefused(prepared, into_source, kErrorArgument);
        ++tried;
      }
      {
        // Relative to the source, through a folder that is not there yet.
        SCOPED_TRACE("fresh/below in " + source);
        const InFolder in_source(prepared.folder() + "/" + source);
        Job into_source = job;
        into_source.*written = "fresh/below";
        ExpectRefused(prepared, into_source, kErrorArgument);
      }
      fs::remove(prepared.folder() + "/link");
    }
  }
  if (tried == 0) GTEST_SKIP() << "the job writes no folder of the record";
}

INSTANTIATE_TEST_SUITE_P(EveryJob, WritingIntoASourceTest, testing::ValuesIn(ScenarioNames()),
                         TestNameOf);

class LogInASourceTest : public testing::TestWithParam<std::string> {};

// The log can be started once in a process: each run forks a child that starts it in `folder`,
// runs the job, and exits with whether `holds` of its log.
// With `relative_to`, the log is named relative to that working folder, which the host then leaves.
bool HoldsAfterARun(const Job& job, const std::string& folder, const auto& holds,
                    const std::string& relative_to = {}) {
  const pid_t child = fork();
  if (child == 0) {
    if (relative_to.empty()) {
      InitRestoreData(folder.c_str(), folder.c_str());
    } else {
      const std::string name = fs::relative(folder, relative_to).native();
      if (chdir(relative_to.c_str()) != 0) _exit(1);
      InitRestoreData(name.c_str(), folder.c_str());
      if (chdir("/") != 0) _exit(1);
    }
    const bool created_at_once = fs::exists(folder + "/TarnwickData.log");
    const JobRun run = RunJob(job);
    _exit(!created_at_once && holds(run, folder + "/TarnwickData.log") ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A host that keeps its log beside the phone's files starts it there, before the library knows of
// a job. The job is refused, and creates no log there, also where the log was named relative to a
// working folder that the host has left since.
TEST_P(LogInASourceTest, IsRefusedWithoutALogThere) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const Job job = prepared.scenario().job(prepared.folder());
  for (const std::string& source : prepared.scenario().sources) {
    for (const bool relative : {false, true}) {
      SCOPED_TRACE(source + (relative ? ", named relative" : ""));
      prepared.Reset();
      const auto files = prepared.Files();
      const auto sources = prepared.Sources();
      EXPECT_TRUE(HoldsAfterARun(
          job, prepared.folder() + "/" + source,
          [](const JobRun& run, const std::string& log) {
            return run.code == kErrorArgument && !run.text && !fs::exists(log);
          },
          relative ? prepared.folder() : std::string()));
      EXPECT_EQ(prepared.Files(), files);
      EXPECT_EQ(prepared.Sources(), sources);
    }
  }
}

// Elsewhere the job's first line creates the log, after the lines logged before it, in the folder
// that the host named, also where it named it relative to a working folder that it has left since.
TEST_P(LogInASourceTest, ElsewhereBeginsWithTheVersionThenTheJob) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "named relative" : "named whole");
    prepared.Reset();
    const TempFolder logs;
    EXPECT_TRUE(HoldsAfterARun(
        prepared.scenario().job(prepared.folder()), logs.path(),
        [](const JobRun&, const std::string& log) {
          const std::string text = ReadFile(log);
          const size_t first_end = text.find('\n') + 1;
          return text.substr(0, first_end).ends_with("] [1] tarnwick sdk: 4, 0, 503-b-4887bc4\n") &&
                 text.size() > first_end;
        },
        relative ? fs::path(logs.path()).parent_path().native() : std::string()));
  }
}

// A host may call an older converter itself, outside the record's frame: its log is kept out of
// the folder that the converter reads all the same, and lands where the host started it.
TEST(OlderConverterLog, CalledDirectlyIsRefusedInItsSourceAndWrittenElsewhere) {
  const PreparedScenario prepared(ScenarioNamed("older-android-to-ios"), kMessages);
  const Job job = prepared.scenario().job(prepared.folder());
  const std::string in = *job.in_folder;
  const std::string out = *job.out_folder;
  const TempFolder logs;
  for (const std::string& folder : {in, std::string(logs.path())}) {
    SCOPED_TRACE(folder);
    prepared.Reset();
    const auto sources = prepared.Sources();
    const pid_t child = fork();
    if (child == 0) {
      InitRestoreData(folder.c_str(), folder.c_str());
      char* result = nullptr;
      int result_len = 0;
      const RestoreProgressManager progress(nullptr);
      const int code = WhatsAppAndroidToIOSEx(in, out, result, result_len, progress);
      std::free(result);
      const std::string log = folder + "/TarnwickData.log";
      const bool holds = folder == in ? code == kErrorArgument && !fs::exists(log)
                                      : code == kOk && Contains(ReadFile(log), "Enter...");
      _exit(holds ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(prepared.Sources(), sources);
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, LogInASourceTest, testing::ValuesIn(ScenarioNames()),
                         TestNameOf);

class TemplatesTest : public testing::TestWithParam<std::string> {};

// A folder of templates that is not there, or lacks one: a record built from an empty template is
// one that the app cannot read, so the job is refused before it writes anything. A merge builds no
// record from them, and needs the folder alone.
TEST_P(TemplatesTest, ThatAreMissingAreRefusedBeforeAnythingIsWritten) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  const Job job = prepared.scenario().job(prepared.folder());
  if (!job.resource_folder) GTEST_SKIP() << "the job takes no templates";
  const TempFolder lacking;
  for (const fs::directory_entry& entry : fs::directory_iterator(*job.resource_folder)) {
    if (entry.path().filename() != "media_new_info") fs::copy(entry.path(), lacking.path());
  }
  std::vector<std::string> folders = {prepared.folder() + "/no templates"};
  if (!prepared.scenario().is_merge) folders.push_back(lacking.path());
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    prepared.Reset();
    Job without = job;
    without.resource_folder = folder;
    ExpectRefused(prepared, without, kErrorArgument);
  }
}

// A host that supplies its own templates may leave out the one from which no record is built.
TEST_P(TemplatesTest, ThatNoRecordIsBuiltFromMayBeMissing) {
  const PreparedScenario prepared(ScenarioNamed(GetParam()), kMessages);
  Job job = prepared.scenario().job(prepared.folder());
  if (!job.resource_folder) GTEST_SKIP() << "the job takes no templates";
  const Outcome whole = prepared.RunAfresh();
  const TempFolder lacking;
  for (const fs::directory_entry& entry : fs::directory_iterator(*job.resource_folder)) {
    if (entry.path().filename() != "system_message_info") fs::copy(entry.path(), lacking.path());
  }
  prepared.Reset();
  job.resource_folder = lacking.path();
  EXPECT_EQ(RunJob(job).code, whole.code);
  EXPECT_EQ(prepared.Files(), whole.files);
}

INSTANTIATE_TEST_SUITE_P(EveryJob, TemplatesTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
