// Every job on a disk that fills up or fails: at each write in turn, and at each size of file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <set>

#include "interface/lib_quendal.h"
#include "tests/faults/FaultyDisk.h"
#include "tests/faults/FaultyRenames.h"
#include "tests/faults/Naming.h"
#include "tests/faults/PreparedScenario.h"
#include "tests/support/Files.h"

namespace quendal::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMessages = 40;
// Failing every write of a large count would take long; a stride and the start of every phase
// cover what a job writes.
constexpr int64_t kMostRunsPerFault = 60;

std::vector<int64_t> WritesToFail(int64_t writes, const std::vector<int64_t>& phase_starts) {
  std::set<int64_t> chosen(phase_starts.begin(), phase_starts.end());
  for (const int64_t start : phase_starts) chosen.insert(std::min(start + 1, writes));
  const int64_t stride = std::max<int64_t>(1, writes / kMostRunsPerFault);
  for (int64_t write = 1; write <= writes; write += stride) chosen.insert(write);
  if (writes > 0) chosen.insert(writes);
  return {chosen.begin(), chosen.end()};
}

// While it lives, no file may grow beyond a size: a write past it fails, as on a full disk. It
// reaches what the library writes without SQLite too.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit = {.rlim_cur = bytes, .rlim_max = saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, saved_signal_);
  }

  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*saved_signal_)(int) = nullptr;
};

class DiskFaultTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    const bool is_merge = prepared_.scenario().is_merge;
    sources_ = prepared_.Sources();
    if (is_merge) unmerged_ = prepared_.MergedContent();
    whole_ = prepared_.RunAfresh();
    ASSERT_EQ(whole_.code, 0);
    if (is_merge) merged_ = prepared_.MergedContent();
  }

  // A job that could not write all it meant to returns an error, never 0 with less.
  void ExpectErrorOrWhole(Outcome outcome, bool has_failed) {
    // A run may write a little less than the first: its texts and keys are partly random.
    if (outcome.code == 0 || !has_failed) {
      outcome.files = prepared_.Files();
      EXPECT_EQ(outcome, whole_) << "a failed write ended in success, with less";
    } else {
      // Only the placeholders of a transfer between backups keep their list when one fails.
      EXPECT_TRUE(!outcome.result || outcome.code == QN_ERROR_CREATE_WAL) << outcome.code;
      EXPECT_THAT(prepared_.MarksLeft(), testing::IsEmpty()) << "a failed run looks finished";
    }
    if (outcome.code != 0 && has_failed && prepared_.scenario().is_merge) {
      // Each database commits as a whole. Once the commit is in, a failed checkpoint can only
      // leave it in the WAL; and the files of a transfer cannot commit as one.
      for (const auto& [database, content] : prepared_.MergedContent()) {
        EXPECT_TRUE(content == unmerged_.at(database) || content == merged_.at(database))
            << "a failed merge left " << database << " half merged";
      }
    }
    EXPECT_EQ(prepared_.Sources(), sources_);
  }

  // The size of the largest file in the folder after a whole run: no limit beyond it can fail.
  uintmax_t LargestFile() const {
    uintmax_t largest = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(prepared_.folder())) {
      if (entry.is_regular_file()) largest = std::max(largest, entry.file_size());
    }
    return largest;
  }

  const PreparedScenario prepared_{ScenarioNamed(GetParam()), kMessages};
  std::map<std::string, size_t> sources_;
  std::map<std::string, std::vector<std::string>> unmerged_;
  std::map<std::string, std::vector<std::string>> merged_;
  Outcome whole_;
};

TEST_P(DiskFaultTest, EndsInAnErrorOrInTheWholeResultAtAnyWrite) {
  FaultyDisk disk;
  prepared_.RunAfresh();
  const std::vector<int64_t> writes = WritesToFail(disk.writes(), disk.PhaseStarts());
  if (writes.empty()) GTEST_SKIP() << "the job writes no database";

  for (const DiskFault fault : {DiskFault::kFull, DiskFault::kIoError}) {
    for (const int64_t write : writes) {
      SCOPED_TRACE(testing::Message() << (fault == DiskFault::kFull ? "disk full" : "I/O error")
                                      << " from write " << write);
      prepared_.Reset();
      const CapturedLog log;
      disk.FailWrite(write, fault);
      const Outcome outcome = prepared_.Run();
      const bool has_failed = disk.has_failed();
      SCOPED_TRACE("in " + disk.failed_file());
      disk.FailWrite(0, fault);
      ExpectErrorOrWhole(outcome, has_failed);
      if (outcome.code != 0) {
        EXPECT_THAT(log.text(), testing::HasSubstr(kErrorLogLine)) << "the log does not say why";
      }
      if (HasFailure()) return;
    }
  }
  EXPECT_EQ(prepared_.RunAfresh(), whole_) << "a failed run left something behind in the process";
}

TEST_P(DiskFaultTest, EndsInAnErrorOrInTheWholeResultAtAnySizeOfFile) {
  const uintmax_t largest = LargestFile();
  for (uintmax_t limit = 0; limit < largest; limit = std::max<uintmax_t>(1, limit * 4)) {
    SCOPED_TRACE(testing::Message() << "no file beyond " << limit << " bytes");
    prepared_.Reset();
    Outcome outcome;
    {
      const FileSizeLimit disk(limit);
      outcome = prepared_.Run();
    }
    ExpectErrorOrWhole(outcome, /*has_failed=*/true);
    if (HasFailure()) return;
  }
  EXPECT_EQ(prepared_.RunAfresh(), whole_) << "a failed run left something behind in the process";
}

TEST_P(DiskFaultTest, EndsInAnErrorOrInTheWholeResultAtAnyRename) {
  FaultyRenames renames;
  prepared_.RunAfresh();
  const int64_t count = renames.renames();
  if (count == 0) GTEST_SKIP() << "the job renames nothing";

  for (int64_t rename = 1; rename <= count; ++rename) {
    SCOPED_TRACE(testing::Message() << "rename " << rename << " of " << count << " fails");
    prepared_.Reset();
    const CapturedLog log;
    renames.FailRename(rename, RenameFault::kFail);
    const Outcome outcome = prepared_.Run();
    const bool has_failed = renames.has_failed();
    renames.FailRename(0, RenameFault::kFail);
    ExpectErrorOrWhole(outcome, has_failed);
    if (outcome.code != 0) {
      EXPECT_THAT(log.text(), testing::HasSubstr(kErrorLogLine)) << "the log does not say why";
    }
    // The next run into the folder replaces what the failed one left.
    Outcome next = prepared_.Run();
    next.files = prepared_.Files();
    EXPECT_EQ(next, whole_) << "the next run does not replace what the failed one left";
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryJob, DiskFaultTest, testing::ValuesIn(ScenarioNames()), TestNameOf);

}  // namespace
}  // namespace quendal::test
