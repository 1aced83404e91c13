#include <gmock/gmock.h>

#include <string>

#include "whatsapp/android/reader/WhatsappAnParserAlgorithm.h"

namespace quendal {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(AndroidReaderText, SplitsIntoTheNonEmptyPieces) {
  EXPECT_THAT(StringToSplit("a,,b", ","), ElementsAre("a", "b"));
  EXPECT_THAT(StringToSplit(";a@s;b@s;", ";"), ElementsAre("a@s", "b@s"));
  EXPECT_THAT(StringToSplit(",", ","), IsEmpty());
  EXPECT_THAT(StringToSplit("", ","), IsEmpty());
}

TEST(AndroidReaderText, PrintsAsPrintfDoesToTheFirstNul) {
  const std::string long_text(5000, 'x');
  EXPECT_EQ(WhatsappAnParserAlgorithm::StringPrint("%s LIMIT %d", long_text.c_str(), 7),
            long_text + " LIMIT 7");
  EXPECT_EQ(WhatsappAnParserAlgorithm::StringPrint("a%cb", 0), "a");
}

}  // namespace
}  // namespace quendal
