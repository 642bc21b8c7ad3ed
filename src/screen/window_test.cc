// Windows: saving and restoring what they cover, borders, titles, output,
// clipping, lines that join, recolouring and the per-window help category.
#include "screen/window.h"

#include <gtest/gtest.h>

#include "platform/video_memory.h"
#include "screen/screen_testing.h"

namespace {

using screen_testing::attr_at;
using screen_testing::char_at;
using screen_testing::row_attrs;
using screen_testing::row_text;

// Adds a patterned background for the tests that compare whole screens. On a blank screen, a cell
// given back to the wrong place would look the same as a right one and the comparison would prove
// nothing.
class WindowTest : public screen_testing::KitTest {
 protected:
  // A screen where every cell differs from its neighbours.
  void fill_pattern() {
    // Characters step by 1 along a row and by 7 down a column, modulo 26, so a shift by one cell
    // shows. Row 2, column 3 gets 'A' + 17 = 'R' with attribute 5, the cell 0x0552.
    for (int r = 0; r < platform::kScreenRows; ++r) {
      for (int c = 0; c < platform::kScreenCols; ++c) {
        platform::video_memory().set_cell(
            r, c, static_cast<std::uint16_t>(('A' + (r * 7 + c) % 26) | ((r + c) % 128) << 8));
      }
    }
  }
};

TEST_F(WindowTest, NestedWindowsRestoreTheScreenCellForCell) {
  fill_pattern();
  const auto before = screen_testing::screen_cells();
  const int a = win_open(2, 3, 12, 40, kBorderSingle, 0x1F, 0x17);
  win_print_at(0, 0, 0x1E, "first window");
  // Taken after the print and before the next two windows, so it holds what closing both must
  // bring back. The third window covers "first w" of the text, and the second the lower right of
  // the first window.
  const auto with_a = screen_testing::screen_cells();
  const int b = win_open(8, 20, 20, 70, kBorderDouble, 0x4F, 0x47);
  const int c = win_open(0, 0, 4, 10, kBorderNone, 0, 0x70);
  ASSERT_NE(a, 0);
  ASSERT_NE(b, 0);
  ASSERT_NE(c, 0);
  EXPECT_EQ(win_count(), 3);
  EXPECT_EQ(win_close(), kWinOk);
  EXPECT_EQ(win_close(), kWinOk);
  EXPECT_EQ(screen_testing::screen_cells(), with_a);
  EXPECT_EQ(win_active(), a);
  EXPECT_EQ(win_close(), kWinOk);
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_close(), kWinErrNoWindow);
}

TEST_F(WindowTest, ClosingAWindowBelowOthersKeepsTheOnesAbove) {
  fill_pattern();
  const auto before = screen_testing::screen_cells();
  // The two windows share rows 10-15, columns 20-30. Closing the lower one must not draw there:
  // what it had saved has to pass into the upper window's saved cells, or the last close would
  // bring back parts of the lower window instead of the pattern.
  const int lower = win_open(5, 5, 15, 30, kBorderSingle, 0x07, 0x07);
  win_open(10, 20, 20, 50, kBorderDouble, 0x70, 0x70);
  const auto top_cell = platform::video_memory().cell(10, 20);
  // win_close acts on the active window, so the lower one has to be activated first.
  win_activate(lower);
  win_close();
  EXPECT_EQ(platform::video_memory().cell(10, 20), top_cell);  // the upper window still shows
  EXPECT_EQ(platform::video_memory().cell(5, 5), before[5 * 80 + 5]);
  win_close();
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(WindowTest, WritingIntoACoveredWindowShowsWhenTheCoverCloses) {
  const int under = win_open(0, 0, 9, 39, kBorderNone, 0, 0x07);
  win_open(2, 2, 6, 20, kBorderSingle, 0x70, 0x70);
  // The 18 characters start at column 0 and the cover begins at column 2: two go to the screen,
  // the other 16 into the cover's saved cells, with their attribute.
  win_print_in(under, 3, 0, 0x1E, "written underneath");
  EXPECT_EQ(row_text(3, 0, 2), "wr");  // column 0-1 is not covered
  EXPECT_EQ(char_at(3, 2), 0xB3);      // the cover's border stays
  win_close();
  EXPECT_EQ(row_text(3, 0, 18), "written underneath");
  EXPECT_EQ(attr_at(3, 10), 0x1E);
}

struct BorderCase {
  int type;
  std::string top;     // top-left, top, top-right
  std::string side;    // left side, right side
  std::string bottom;  // bottom-left, bottom, bottom-right
};

TEST_F(WindowTest, BorderTypesDrawTheirCharacters) {
  const BorderCase cases[] = {
      {kBorderSingle, "\xDA\xC4\xBF", "\xB3\xB3", "\xC0\xC4\xD9"},
      {kBorderDouble, "\xC9\xCD\xBB", "\xBA\xBA", "\xC8\xCD\xBC"},
      {kBorderSingleTopDoubleSide, "\xD6\xC4\xB7", "\xBA\xBA", "\xD3\xC4\xBD"},
      {kBorderDoubleTopSingleSide, "\xD5\xCD\xB8", "\xB3\xB3", "\xD4\xCD\xBE"},
      {kBorderHalfBlock, "\xDC\xDC\xDC", "\xDB\xDB", "\xDF\xDF\xDF"},
  };
  for (const BorderCase& bc : cases) {
    SCOPED_TRACE(bc.type);
    // Three by three cells leave one inside cell at row 5, column 11, so each border row reads as
    // corner, edge, corner.
    ASSERT_NE(win_open(4, 10, 6, 12, bc.type, 0x1E, 0x07), 0);
    EXPECT_EQ(row_text(4, 10, 3), bc.top);
    EXPECT_EQ(row_text(5, 10, 1) + row_text(5, 12, 1), bc.side);
    EXPECT_EQ(row_text(6, 10, 3), bc.bottom);
    EXPECT_EQ(row_attrs(4, 10, 3), "1E 1E 1E");
    EXPECT_EQ(row_attrs(5, 11, 1), "07");
    win_close();
  }
}

TEST_F(WindowTest, NoBorderMakesTheWholeRectangleTheInside) {
  win_open(3, 1, 5, 78, kBorderNone, 0, 0x1F);
  win_print_at(0, 0, 0x1F, "X");
  EXPECT_EQ(char_at(3, 1), 'X');
  EXPECT_EQ(attr_at(5, 78), 0x1F);
  // One column past the right edge: the fill of the inside must stop at column 78.
  EXPECT_EQ(attr_at(5, 79), 0x07);
}

TEST_F(WindowTest, BadRectanglesAreRefused) {
  EXPECT_EQ(win_open(5, 5, 4, 10, kBorderSingle, 7, 7), 0);
  EXPECT_EQ(win_open(0, 0, 25, 10, kBorderSingle, 7, 7), 0);
  EXPECT_EQ(win_open(0, 0, 1, 10, kBorderSingle, 7, 7), 0);  // no room inside the border
  EXPECT_EQ(win_open(0, 0, 5, 10, 6, 7, 7), 0);
  // A refused open leaves nothing on the stack.
  EXPECT_EQ(win_count(), 0);
}

TEST_F(WindowTest, TitlesGoLeftCentredOrRightAndReplaceEachOther) {
  win_open(0, 0, 4, 19, kBorderDouble, 0x07, 0x07);
  win_title("[ Long title ]", kTitleCentre, 0x0E);
  // The shorter title must first put the border back, or ends of the 14-character one would
  // remain. Of the 18 cells between the corners, 13 are left over: 6 before the title, 7 after, so
  // it starts at column 7.
  win_title("[ A ]", kTitleCentre, 0x0E);
  EXPECT_EQ(row_text(0, 0, 20),
            "\xC9" + std::string(6, '\xCD') + "[ A ]" + std::string(7, '\xCD') + "\xBB");
  EXPECT_EQ(attr_at(0, 7), 0x0E);
  EXPECT_EQ(attr_at(0, 6), 0x07);
  win_title("L", kTitleLeft, 0x0E);
  EXPECT_EQ(char_at(0, 1), 'L');
  win_title("R", 0, 0x0E);
  EXPECT_EQ(char_at(0, 18), 'R');
}

TEST_F(WindowTest, OutputIsRelativeToTheInsideAndClipped) {
  win_open(10, 10, 13, 17, kBorderSingle, 0x07, 0x1F);  // inside 2 x 6
  // Four of the eight characters fit from column 2 on. Clipping still counts as success, whereas a
  // start outside the inside is an error.
  EXPECT_EQ(win_print_at(0, 2, 0x1E, "abcdefgh"), kWinOk);
  EXPECT_EQ(row_text(11, 10, 8), "\xB3  abcd\xB3");
  EXPECT_EQ(win_print_at(2, 0, 0x1E, "x"), kWinErrOutside);
  EXPECT_EQ(win_put_char_at(1, 5, 0x1E, 'z'), kWinOk);
  EXPECT_EQ(char_at(12, 16), 'z');
}

TEST_F(WindowTest, PutsWrapsAndScrollsInTheTextAttribute) {
  win_open(0, 0, 3, 5, kBorderSingle, 0x07, 0x17);  // inside 2 x 4
  win_text_attr(0x1E);
  // "abcd" fills the first row and "ef" wraps to the second, the last. The newline then scrolls,
  // so "abcd" is lost and "xy" lands below "ef".
  win_puts("abcdef\nxy");
  EXPECT_EQ(row_text(1, 1, 4), "ef  ");
  EXPECT_EQ(row_text(2, 1, 4), "xy  ");
  EXPECT_EQ(attr_at(2, 1), 0x1E);
  EXPECT_EQ(win_where().row, 1);
  EXPECT_EQ(win_where().col, 2);
  EXPECT_EQ(platform::video_memory().cursor().row, 2);
  EXPECT_EQ(platform::video_memory().cursor().col, 3);
  // "42" fills the row to its edge without wrapping yet. Two backspaces lead back to column 2,
  // where Q replaces the 4.
  win_printf("%d\b\bQ", 42);
  EXPECT_EQ(row_text(2, 1, 4), "xyQ2");
}

TEST_F(WindowTest, FillingTheLastRowDoesNotScroll) {
  win_open(0, 0, 3, 5, kBorderSingle, 0x07, 0x07);
  // The wrap waits for the next character. Wrapping as soon as the last cell is filled would
  // scroll "abcd" away, and the newline after "abcd" would skip a row.
  win_puts("abcd\nefgh");
  EXPECT_EQ(row_text(1, 1, 4), "abcd");
  EXPECT_EQ(row_text(2, 1, 4), "efgh");
}

TEST_F(WindowTest, ClearAndRecolourKeepTheRightCells) {
  win_open(0, 0, 2, 4, kBorderSingle, 0x07, 0x17);
  win_puts("abc");
  win_recolour(0x4E, 0x30);
  EXPECT_EQ(row_text(1, 1, 3), "abc");
  EXPECT_EQ(row_attrs(1, 0, 5), "4E 30 30 30 4E");
  EXPECT_EQ(row_attrs(0, 0, 5), "4E 4E 4E 4E 4E");
  win_clear(0x70);
  EXPECT_EQ(row_text(1, 1, 3), "   ");
  EXPECT_EQ(attr_at(1, 1), 0x70);
  EXPECT_EQ(win_where().col, 0);
}

TEST_F(WindowTest, LinesJoinTheLinesTheyCross) {
  // A frame drawn the way the month grid draws its own.
  win_open(0, 0, 6, 10, kBorderNone, 0, 0x07);
  win_hline(0, 0, 11, kBorderSingle, 0x07);
  // Printed as plain text, not drawn with win_hline: joining has to work from the characters found
  // in the cells, not from a record of lines drawn.
  win_print_at(3, 0, 0x07, std::string(11, '\xC4'));
  win_vline(0, 0, 7, kBorderSingle, 0x07);
  win_vline(0, 5, 7, kBorderSingle, 0x07);
  win_vline(0, 10, 7, kBorderSingle, 0x07);
  // Drawn last, so here the horizontal line must join the ends of verticals already present, the
  // reverse of the top row.
  win_hline(6, 0, 11, kBorderSingle, 0x07);
  EXPECT_EQ(row_text(0, 0, 11), "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(row_text(1, 0, 11), "\xB3    \xB3    \xB3");
  EXPECT_EQ(row_text(3, 0, 11), "\xC3\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xB4");
  EXPECT_EQ(row_text(6, 0, 11), "\xC0\xC4\xC4\xC4\xC4\xC1\xC4\xC4\xC4\xC4\xD9");
}

TEST_F(WindowTest, DoubleLinesCrossingSingleOnesUseTheMixedCharacters) {
  win_open(0, 0, 4, 4, kBorderNone, 0, 0x07);
  win_hline(2, 0, 5, kBorderSingle, 0x07);
  win_vline(0, 2, 5, kBorderDouble, 0x07);
  EXPECT_EQ(char_at(2, 2), 0xD7);  // double vertical over single horizontal
  // Crosses the double vertical at column 2, giving the all-double cross. Column 3 has no line to
  // meet and stays a plain double dash.
  win_hline(3, 1, 3, kBorderDouble, 0x07);
  EXPECT_EQ(char_at(3, 2), 0xCE);
  EXPECT_EQ(char_at(3, 3), 0xCD);  // the line's own end
}

TEST_F(WindowTest, ClsFillsTheScreenAndHomesTheCursor) {
  platform::video_memory().cursor().row = 5;
  scr_cls(0x1E);
  EXPECT_EQ(row_text(24), std::string(80, ' '));
  EXPECT_EQ(attr_at(24, 79), 0x1E);
  EXPECT_EQ(platform::video_memory().cursor().row, 0);
}

TEST_F(WindowTest, OutputWithoutWindowGoesToTheScreen) {
  // With no window open, positions count from the screen's own top left corner.
  win_print_at(24, 70, 0x4F, "corner");
  EXPECT_EQ(row_text(24, 70, 6), "corner");
  win_goto(3, 4);
  win_puts("ab");
  EXPECT_EQ(row_text(3, 4, 2), "ab");
}

TEST_F(WindowTest, MonochromeMappingAppliesOnlyInModeSeven) {
  struct Case {
    int attr, mono;
  };
  // A coloured background gives reverse (0x1E to 0x70), a bright colour on black gives 0x0F, and
  // bit 0x80 is carried over: 0xCE becomes 0xF0, 0x8A becomes 0x8F.
  const Case cases[] = {{0x1E, 0x70}, {0x07, 0x07}, {0x0E, 0x0F}, {0x00, 0x00},
                        {0x74, 0x70}, {0xCE, 0xF0}, {0x8A, 0x8F}, {0x02, 0x07}};
  for (const Case& c : cases) EXPECT_EQ(win_mono_attr(c.attr), c.attr);
  platform::video_memory().set_mode(platform::kVideoModeMono);
  for (const Case& c : cases) EXPECT_EQ(win_mono_attr(c.attr), c.mono) << std::hex << c.attr;
}

TEST_F(WindowTest, HelpCategoryBelongsToTheActiveWindow) {
  // Set while no window is open, so it is the screen's own category, which the last close must
  // make current again.
  win_help_category_set(1);
  win_open(5, 5, 10, 10, kBorderSingle, 7, 7);
  EXPECT_EQ(win_help_category(), 1);  // inherited
  win_help_category_set(16);
  win_open(6, 6, 9, 9, kBorderSingle, 7, 7);
  win_help_category_set(25);
  win_close();
  EXPECT_EQ(win_help_category(), 16);
  win_close();
  EXPECT_EQ(win_help_category(), 1);
}

TEST_F(WindowTest, HandlesAreSmallAndReused) {
  const int a = win_open(0, 0, 5, 5, kBorderSingle, 7, 7);
  const int b = win_open(0, 0, 5, 5, kBorderSingle, 7, 7);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  win_close();
  // The number freed by the close is handed out again, so a handle kept after its window closed
  // can come to name another window.
  EXPECT_EQ(win_open(0, 0, 5, 5, kBorderSingle, 7, 7), 2);
  EXPECT_EQ(win_activate(9), kWinErrNoWindow);
}

}  // namespace
