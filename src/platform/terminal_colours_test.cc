// PC attributes on terminals of 16, 8 and no colours.
#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the colour mapping in both directions: fixed tables pin the curses numbers and the look
// of chosen attributes, and a sweep over all 256 attributes turns each pair back into its colours.
TEST(TerminalColoursTest, PcColoursTakeTheCursesNumbersOfTheirColour) {
  // black, blue, green, cyan, red, magenta, brown as yellow, light grey as white.
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(curses_colour(pc), expected[pc]) << pc;
}

TEST(TerminalColoursTest, CellLooks) {
  struct Case {
    std::uint8_t attribute;
    ColourDepth depth;
    CellLook look;
  };
  // Attribute 0xCE is foreground 14 on background 4 with the blink bit. Sixteen gives pair 1 + 4 *
  // 16 + 14 = 79; Eight keeps foreground 6, so pair 4 * 8 + 6 = 38, and bold carries the
  // brightness. In monochrome, 0x08 is hidden and loses its bold.
  const Case cases[] = {
      {0x1F, ColourDepth::Sixteen, {1 + 16 + 15}},
      {0x07, ColourDepth::Sixteen, {8}},
      {0xCE, ColourDepth::Sixteen, {1 + 64 + 14, false, true}},
      {0x07, ColourDepth::Eight, {0}},
      {0x00, ColourDepth::Eight, {7}},
      {0x0F, ColourDepth::Eight, {0, true}},
      {0x1E, ColourDepth::Eight, {14, true}},
      {0xCE, ColourDepth::Eight, {38, true, true}},
      {0x07, ColourDepth::Monochrome, {0}},
      {0x0F, ColourDepth::Monochrome, {0, true}},
      {0x01, ColourDepth::Monochrome, {0, false, false, true}},
      {0x09, ColourDepth::Monochrome, {0, true, false, true}},
      {0x70, ColourDepth::Monochrome, {0, false, false, false, true}},
      {0xF0, ColourDepth::Monochrome, {0, false, true, false, true}},
      {0x00, ColourDepth::Monochrome, {0, false, false, false, false, true}},
      {0x08, ColourDepth::Monochrome, {0, false, false, false, false, true}},
      {0x1E, ColourDepth::Monochrome, {0, true}},
  };
  for (const Case& c : cases) {
    const CellLook got = cell_look(c.attribute, c.depth);
    // The attribute is widened to int because a std::uint8_t would print as a character.
    SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int{c.attribute} << " depth "
                                    << static_cast<int>(c.depth));
    EXPECT_EQ(got.pair, c.look.pair);
    EXPECT_EQ(got.bold, c.look.bold);
    EXPECT_EQ(got.blink, c.look.blink);
    EXPECT_EQ(got.underline, c.look.underline);
    EXPECT_EQ(got.reverse, c.look.reverse);
    EXPECT_EQ(got.hidden, c.look.hidden);
  }
}

TEST(TerminalColoursTest, PairsStandForTheColoursOfTheirAttributes) {
  // Monochrome is left out: its looks all keep pair 0, so the colours cannot be recovered from it.
  for (ColourDepth depth : {ColourDepth::Sixteen, ColourDepth::Eight}) {
    for (int attribute = 0; attribute < 256; ++attribute) {
      const CellLook look = cell_look(static_cast<std::uint8_t>(attribute), depth);
      // The range is asserted first, so that pair_colours is not asked about a pair outside the
      // depth.
      ASSERT_GE(look.pair, 0);
      ASSERT_LT(look.pair, pair_count(depth));
      int fg = -1;
      int bg = -1;
      pair_colours(depth, look.pair, fg, bg);
      // With eight colours the bright bit travels as bold, not in the pair: 0x1E gives pair 14,
      // which yields foreground 6 on background 1.
      const int want_fg = depth == ColourDepth::Eight ? attribute & 7 : attribute & 15;
      EXPECT_EQ(fg, want_fg) << attribute;
      EXPECT_EQ(bg, (attribute >> 4) & 7) << attribute;
    }
  }
}

}  // namespace
}  // namespace platform
