// The box character table: every line character reads back as itself, and
// joins that code page 437 cannot draw fall back to the heavier weight.
#include "screen/box_chars.h"

#include <gtest/gtest.h>

namespace {

using screen::box::Arms;
using screen::box::arms_of;
using screen::box::char_for;

TEST(BoxCharsTest, EveryLineCharacterRoundTrips) {
  for (int ch = 0xB3; ch <= 0xDA; ++ch) {
    EXPECT_TRUE(arms_of(static_cast<std::uint8_t>(ch)).any()) << std::hex << ch;
    EXPECT_EQ(char_for(arms_of(static_cast<std::uint8_t>(ch))), ch) << std::hex << ch;
  }
  EXPECT_FALSE(arms_of('A').any());
  EXPECT_FALSE(arms_of(0xDB).any());
}

TEST(BoxCharsTest, LoneArmsAndMixedAxesDrawSomethingSensible) {
  EXPECT_EQ(char_for(Arms{0, 0, 0, 1}), 0xC4);  // a line's first cell
  EXPECT_EQ(char_for(Arms{2, 0, 0, 0}), 0xBA);
  EXPECT_EQ(char_for(Arms{0, 0, 1, 2}), 0xCD);  // single meets double on one axis
  EXPECT_EQ(char_for(Arms{1, 2, 1, 1}), 0xD7);
}

}  // namespace
