#include <gtest/gtest.h>

#include <cmath>

#include "common/TimeUtil.h"

namespace quendal {
namespace {

TEST(TimeUtil, ConvertsBetweenTheEpochs) {
  EXPECT_EQ(ConvertTimestampIos2Android(0.0005), 978307200000);
  EXPECT_EQ(ConvertTimestampIos2Android(1.5), 978307201500);
  EXPECT_EQ(ConvertTimestampAndroid2Ios(978307201500), 1.5);
  EXPECT_EQ(WholeIosSeconds(978307201999), 1);
  EXPECT_EQ(LocalYearMonth(732196800), "202403");  // The 15th: March in every time zone.
}

TEST(TimeUtil, SurvivesAnyNumber) {
  EXPECT_EQ(ConvertTimestampIos2Android(1e300), INT64_MAX);
  EXPECT_EQ(ConvertTimestampIos2Android(-INFINITY), INT64_MIN);
  EXPECT_EQ(ConvertTimestampIos2Android(NAN), 0);
  for (const double seconds : {1e300, 1e12, -1e12}) EXPECT_EQ(LocalYearMonth(seconds), "");
}

}  // namespace
}  // namespace quendal
