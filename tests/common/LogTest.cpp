#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/Log.h"
#include "platform/QnLogSDK.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

using testing::ContainsRegex;
using testing::Each;
using testing::HasSubstr;
using testing::MatchesRegex;

int FailInsideLambda() {
  return [] { return Fail(kErrorNotFound, "File(%s) not found.", std::string("100%s")); }();
}

TEST(Log, AnErrorNamesItsFileAndFunction) {
  const test::CapturedLog log;
  EXPECT_EQ(FailInsideLambda(), kErrorNotFound);
  EXPECT_THAT(log.text(), ContainsRegex("\\[TarnwickSDK] \\[3] ---LogTest.cpp---\n"
                                        "\\[FailInsideLambda]\\([0-9]+\\): File\\(100%s\\) not"));
}

TEST(Log, PrintsArgumentsAsWhatTheyAre) {
  const test::CapturedLog log;
  const char* nothing = nullptr;
  Log(kLogInfo, "%s|%d|%.2f%%|%02x|%s|%d|%s|", nothing, int64_t{1} << 40, 0.5, 10, 7, "text");
  EXPECT_THAT(log.text(), HasSubstr("(null)|1099511627776|0.50%|0a|7|text||\n"));
}

TEST(Log, CutsNothing) {
  const test::CapturedLog log;
  const std::string long_text(100'000, 'x');
  Log(kLogWarning, "<%s>", long_text);
  EXPECT_THAT(log.text(), HasSubstr(long_text + ">"));
}

// The log may lie in a folder that a job writes, where another name may lead anywhere.
TEST(Log, WritesNothingThroughALinkNorIntoAnythingButAFile) {
  const test::TempFolder folder;
  test::PutFile(folder / "source", "kept");
  std::filesystem::create_symlink(folder / "source", folder / "link");
  const test::GuardedPipe pipe(folder / "pipe");
  // With a reader waiting, a log that opened the pipe would not block but write into it.
  const int reader = open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  for (const char* name : {"link", "pipe"}) {
    const test::CapturedLog captured;  // Whose end closes the log again.
    InitLogEx("", "test", (folder / name).c_str());
    AllowLogFile();
    Log(kLogError, "lost");
  }
  EXPECT_EQ(test::ReadFile(folder / "source"), "kept");
  char byte = 0;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
}

// Until a job has found that its log lies in no folder that it only reads, nothing is created.
TEST(Log, HoldsTheLinesBeforeAJobAndWritesThemFirst) {
  const test::TempFolder folder;
  const std::string path = folder / "log";
  InitLogEx("", kLogTag, path.c_str());
  Log(kLogInfo, "first");
  Log(kLogWarning, "second");
  AllowLogFile();
  EXPECT_FALSE(std::filesystem::exists(path));
  Log(kLogError, "third");
  EXPECT_THAT(test::ReadFile(path), MatchesRegex("[^\n]+ \\[TarnwickSDK] \\[1] first\n"
                                                 "[^\n]+ \\[TarnwickSDK] \\[2] second\n"
                                                 "[^\n]+ \\[TarnwickSDK] \\[3] third\n"));
  InitLogEx("", kLogTag, nullptr);
}

TEST(Log, HoldsTheFirstLinesThatFitAndDropsTheRest) {
  const test::TempFolder folder;
  const std::string path = folder / "log";
  InitLogEx("", kLogTag, path.c_str());
  const std::string padding(100, '.');
  for (size_t line = 0; line < 2 * kMaxHeldLogBytes / padding.size(); ++line) {
    Log(kLogInfo, "%d%s", line, padding);
  }
  Log(kLogInfo, "short");  // It would fit, but an earlier line was dropped.
  AllowLogFile();
  Log(kLogInfo, "allowed");

  const std::string log = test::ReadFile(path);
  std::istringstream entries(log);
  std::string entry;
  int held = 0;
  while (std::getline(entries, entry) && entry.ends_with(padding)) {
    EXPECT_THAT(entry, HasSubstr("] " + std::to_string(held++) + padding));
  }
  EXPECT_THAT(entry, HasSubstr("] allowed"));
  EXPECT_FALSE(std::getline(entries, entry));
  const size_t held_bytes = log.size() - entry.size() - 1;
  EXPECT_GT(held, 0);
  EXPECT_LE(held_bytes, kMaxHeldLogBytes);
  // The next line, longer than the first by a digit at most, did not fit.
  EXPECT_GT(held_bytes + log.find('\n') + 2, kMaxHeldLogBytes);
  InitLogEx("", kLogTag, nullptr);
}

// A thread that stops a job logs while the job's own one creates the file.
TEST(Log, KeepsEachThreadsLinesOnceAndInOrderWhileTheFileIsCreated) {
  const test::TempFolder folder;
  const std::string path = folder / "log";
  InitLogEx("", kLogTag, path.c_str());
  constexpr int kThreads = 4;
  constexpr int kLines = 8;
  {
    std::vector<std::jthread> threads;
    for (int thread = 0; thread < kThreads; ++thread) {
      threads.emplace_back([thread] {
        for (int line = 0; line < kLines; ++line) Log(kLogInfo, "<%d:%d>", thread, line);
      });
    }
    AllowLogFile();
    Log(kLogInfo, "<allowed>");
  }
  Log(kLogInfo, "<last>");

  std::istringstream entries(test::ReadFile(path));
  std::vector<int> next(kThreads, 0);
  std::string entry;
  std::string last;
  while (std::getline(entries, entry)) {
    last = entry;
    int thread = 0;
    int line = 0;
    if (std::sscanf(entry.c_str() + entry.find('<'), "<%d:%d>", &thread, &line) == 2) {
      EXPECT_EQ(line, next.at(thread)++) << entry;
    }
  }
  EXPECT_THAT(last, HasSubstr("<last>"));
  EXPECT_THAT(next, Each(kLines));
  InitLogEx("", kLogTag, nullptr);
}

}  // namespace
}  // namespace quendal
