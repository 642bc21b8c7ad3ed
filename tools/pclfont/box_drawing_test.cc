// Tests of the drawn line, shade and block characters: exact pictures of
// the joins at a small cell, and at every cell size the fonts use, edges
// that carry exactly the lines the characters' names give.
#include "pclfont/box_drawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pclfont/box_arms_testing.h"

namespace tools {
namespace {

using testing::Edge;

// Checks drawn glyphs first as whole pictures at one small cell, then by their edges at several
// sizes, then by ink counts, and finally at the limits of the accepted codes and geometry. Turning
// a glyph into rows of text lets a failed comparison show the picture itself.
std::vector<std::string> rows_of(const Bitmap& b) {
  std::vector<std::string> rows;
  for (int y = 0; y < b.height(); ++y) {
    std::string row;
    for (int x = 0; x < b.width(); ++x) row.push_back(b.dot(x, y) ? '#' : '.');
    rows.push_back(row);
  }
  return rows;
}

TEST(BoxDrawingTest, JoinsAtASmallCell) {
  // Here the centre stroke is dot (7 - 1) / 2 = 3, and a double line's band covers dots 2 to 4
  // with its gap at 3. In 0xB7 the single left arm has no arm opposite and a double on one side
  // only, so it runs on to the far stroke and covers columns 0 to 4.
  const BoxGeometry small{7, 7, 1};
  struct Case {
    std::uint8_t code;
    const char* what;
    std::vector<std::string> rows;
  };
  // clang-format off
  const Case cases[] = {
      {0xC5, "single cross", {"...#...", "...#...", "...#...", "#######", "...#...", "...#...", "...#..."}},
      {0xC9, "double corner: outer and inner stroke",
                             {".......", ".......", "..#####", "..#....", "..#.###", "..#.#..", "..#.#.."}},
      {0xCE, "double cross: four inner corners",
                             {"..#.#..", "..#.#..", "###.###", ".......", "###.###", "..#.#..", "..#.#.."}},
      {0xD1, "single down from the near stroke of a double",
                             {".......", ".......", "#######", ".......", "#######", "...#...", "...#..."}},
      {0xB7, "single to the far stroke of a double corner",
                             {".......", ".......", ".......", "#####..", "..#.#..", "..#.#..", "..#.#.."}},
      {0xD8, "single through a double",
                             {"...#...", "...#...", "#######", "...#...", "#######", "...#...", "...#..."}},
      {0xC6, "double into a single",
                             {"...#...", "...#...", "...####", "...#...", "...####", "...#...", "...#..."}},
      {0xC7, "single from the outer stroke of a double",
                             {"..#.#..", "..#.#..", "..#.#..", "..#.###", "..#.#..", "..#.#..", "..#.#.."}},
      {0xDF, "upper half",   {"#######", "#######", "#######", ".......", ".......", ".......", "......."}},
      {0xDD, "left half",    {"###....", "###....", "###....", "###....", "###....", "###....", "###...."}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto glyph = box_drawing_glyph(c.code, small);
    // The glyph is dereferenced next, so a missing one must end the test here.
    ASSERT_TRUE(glyph.has_value());
    EXPECT_EQ(rows_of(*glyph), c.rows);
  }
}

// The dots of an edge: a column (left, right) or a row (up, down).
std::vector<bool> edge_dots(const Bitmap& b, int side) {
  // Sides are numbered 0 up, 1 right, 2 down, 3 left, the order of BoxArms. Dots run left to right
  // or top to bottom on both edges of a pair, so opposite edges can be compared directly.
  std::vector<bool> dots;
  const bool column = side == 1 || side == 3;
  const int n = column ? b.height() : b.width();
  for (int i = 0; i < n; ++i) {
    switch (side) {
      case 0: dots.push_back(b.dot(i, 0)); break;
      case 1: dots.push_back(b.dot(b.width() - 1, i)); break;
      case 2: dots.push_back(b.dot(i, b.height() - 1)); break;
      case 3: dots.push_back(b.dot(0, i)); break;
    }
  }
  return dots;
}

TEST(BoxDrawingTest, EdgesCarryTheLinesTheNamesGive) {
  // 25 x 50 with lines of 4 does not centre evenly: (25 - 4) / 2 gives 10, leaving 10 dots to the
  // left of the stroke and 11 to its right. All four geometries satisfy fits(), so the glyphs
  // dereferenced below exist.
  for (const BoxGeometry g : {BoxGeometry{25, 50, 4}, BoxGeometry{30, 50, 4}, BoxGeometry{7, 7, 1},
                              BoxGeometry{12, 20, 2}}) {
    SCOPED_TRACE(::testing::Message()
                 << g.width << " x " << g.height << ", lines of " << g.thickness);
    // The edges of a single and a double line, from the plain lines.
    const std::vector<bool> none_across(static_cast<std::size_t>(g.height), false);
    // A left or right edge has as many dots as the cell is high, an up or down edge as many as it
    // is wide, hence two blank edges of different length.
    const std::vector<bool> none_along(static_cast<std::size_t>(g.width), false);
    const Bitmap horizontal = *box_drawing_glyph(0xC4, g);
    const Bitmap double_horizontal = *box_drawing_glyph(0xCD, g);
    const Bitmap vertical = *box_drawing_glyph(0xB3, g);
    const Bitmap double_vertical = *box_drawing_glyph(0xBA, g);
    const auto count = [](const std::vector<bool>& dots) {
      return std::count(dots.begin(), dots.end(), true);
    };
    // The plain lines serve as the yardstick for the other characters, so their ink is counted
    // first; otherwise blank plain lines could match blank glyphs. With a thickness of 4 the
    // counts are 4 and 8.
    ASSERT_EQ(count(edge_dots(horizontal, 3)), g.thickness);
    ASSERT_EQ(count(edge_dots(double_horizontal, 3)), 2 * g.thickness);
    ASSERT_EQ(count(edge_dots(vertical, 0)), g.thickness);
    ASSERT_EQ(count(edge_dots(double_vertical, 0)), 2 * g.thickness);

    // The counter is an int so that the trace prints a hexadecimal number; a uint8_t would print
    // as a character.
    for (int code = 0xB3; code <= 0xDA; ++code) {
      SCOPED_TRACE(::testing::Message() << "code 0x" << std::hex << code);
      // The expected arms come from a table keyed by Unicode character, separate from the digit
      // strings the drawing code uses, so a wrong entry in either one shows up as a difference.
      const auto arms = testing::box_arms(static_cast<std::uint8_t>(code));
      ASSERT_TRUE(arms.has_value());
      const auto glyph = box_drawing_glyph(static_cast<std::uint8_t>(code), g);
      ASSERT_TRUE(glyph.has_value());
      const Edge edges[] = {arms->up, arms->right, arms->down, arms->left};
      for (int side = 0; side < 4; ++side) {
        const bool column = side == 1 || side == 3;
        const std::vector<bool>& none = column ? none_across : none_along;
        // Left and right edges are crossed by horizontal lines, up and down edges by vertical
        // ones.
        const std::vector<bool> single = edge_dots(column ? horizontal : vertical, side);
        const std::vector<bool> twin =
            edge_dots(column ? double_horizontal : double_vertical, side);
        const std::vector<bool>& expected = edges[side] == Edge::kNone     ? none
                                            : edges[side] == Edge::kSingle ? single
                                                                           : twin;
        // Comparing the whole edge checks position as well as count: a line shifted by one dot, or
        // stray ink beside it, fails.
        EXPECT_EQ(edge_dots(*glyph, side), expected) << "side " << side;
      }
    }
  }
}

TEST(BoxDrawingTest, ShadesAndBlocks) {
  const BoxGeometry g{10, 10, 2};
  const auto inked = [&](std::uint8_t code) {
    // Counting ones is enough because pixels() holds only 0 and 1.
    const Bitmap b = *box_drawing_glyph(code, g);
    return std::count(b.pixels().begin(), b.pixels().end(), 1);
  };
  // Four 5 x 5 tiles of a quarter, a half and three quarters of ink.
  EXPECT_EQ(inked(0xB0), 4 * 6);
  EXPECT_EQ(inked(0xB1), 4 * 13);
  EXPECT_EQ(inked(0xB2), 4 * 19);
  EXPECT_EQ(inked(0xDB), 100);
  // Each half is exactly 50 dots only because both sides of the cell are even; the split rounds
  // down for odd sizes.
  for (const std::uint8_t half : {0xDC, 0xDD, 0xDE, 0xDF}) EXPECT_EQ(inked(half), 50);
  // The halves of each pair fill the cell between them.
  const Bitmap lower = *box_drawing_glyph(0xDC, g), upper = *box_drawing_glyph(0xDF, g);
  const Bitmap left = *box_drawing_glyph(0xDD, g), right = *box_drawing_glyph(0xDE, g);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      // Exactly one of the two must be inked at each dot, which rules out both a gap and an
      // overlap.
      EXPECT_NE(lower.dot(x, y), upper.dot(x, y));
      EXPECT_NE(left.dot(x, y), right.dot(x, y));
    }
  }
}

TEST(BoxDrawingTest, OnlyItsCodesAndCellsItFits) {
  EXPECT_FALSE(box_drawing_glyph('A', {25, 50, 4}).has_value());
  // 0xAF and 0xE0 are the codes just outside the drawn range on either side.
  EXPECT_FALSE(box_drawing_glyph(0xAF, {25, 50, 4}).has_value());
  EXPECT_FALSE(box_drawing_glyph(0xE0, {25, 50, 4}).has_value());
  // Lines of 4 need 3 * 4 = 12 dots each way, so 11 is refused even for a character with single
  // lines only, and 12 x 12 below is the smallest cell accepted.
  EXPECT_FALSE(box_drawing_glyph(0xC4, {11, 50, 4}).has_value());
  EXPECT_FALSE(box_drawing_glyph(0xC4, {25, 50, 0}).has_value());
  EXPECT_TRUE(box_drawing_glyph(0xC4, {12, 12, 4}).has_value());
  EXPECT_FALSE(is_box_drawing(0xAF));
  EXPECT_TRUE(is_box_drawing(0xB0));
  EXPECT_TRUE(is_box_drawing(0xDF));
}

}  // namespace
}  // namespace tools
