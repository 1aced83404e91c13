#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>

#include "common/Log.h"
#include "platform/QnLogSDK.h"
#include "tests/support/Files.h"

namespace quendal {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;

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
    Log(kLogError, "lost");
  }
  EXPECT_EQ(test::ReadFile(folder / "source"), "kept");
  char byte = 0;
  EXPECT_LE(read(reader, &byte, 1), 0);
  close(reader);
}

}  // namespace
}  // namespace quendal
