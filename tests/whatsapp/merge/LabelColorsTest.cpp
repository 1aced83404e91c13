#include <gtest/gtest.h>

#include "whatsapp/merge/LabelColors.h"

namespace quendal {
namespace {

TEST(LabelColors, TakesTheFirstFreeColourAndAnyOnceAllTwentyAreInUse) {
  EXPECT_EQ(ReplacementColorId({}), 0);
  EXPECT_EQ(ReplacementColorId({0, 1, 3}), 2);

  ColorIds in_use;
  for (int color = 0; color < 19; ++color) in_use.insert(color);
  EXPECT_EQ(ReplacementColorId(in_use), 19);

  in_use.insert(19);
  EXPECT_EQ(findAndroidSmallestMissingColorId(in_use), -1);
  EXPECT_TRUE(in_use.contains(ReplacementColorId(in_use)));
}

}  // namespace
}  // namespace quendal
