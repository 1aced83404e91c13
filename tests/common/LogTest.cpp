#include <gmock/gmock.h>

#include "common/Log.h"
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

}  // namespace
}  // namespace quendal
