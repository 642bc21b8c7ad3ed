/*
 * Exercises the window engine and compares the resulting screen characters and attributes, or the
 * window's own fields, with values worked out in advance. Positions are screen rows and columns
 * counted from 0, so a window at 0, 0 has its first inside cell at 1, 1. Colours, border and title
 * are set before ewin_show, because showing is what draws them. The table-driven tests close their
 * window at the end of each pass, so the next case starts with an empty stack.
 */
#include "editor/edit_window.h"

#include <gtest/gtest.h>

#include "platform/video_memory.h"
#include "screen/screen_testing.h"

namespace {

using screen_testing::attr_at;
using screen_testing::char_at;
using screen_testing::row_text;

class EditWindowTest : public screen_testing::KitTest {
 protected:
  // A screen full of distinct cells, to see what a window gives back.
  void pattern() {
    // Letter and attribute both change from one cell to its neighbours, so a restore that is off
    // by a row or column shows up. Row 2, column 5 holds 'h' (2 + 5 = 7 after 'a') in attribute 2
    // * 3 + 5 = 11.
    for (int r = 0; r < 25; ++r)
      for (int c = 0; c < 80; ++c)
        platform::video_memory().set_cell(
            r, c, static_cast<std::uint16_t>(('a' + (r + c) % 26) | ((r * 3 + c) % 0x7F) << 8));
  }
};

TEST_F(EditWindowTest, CreateKeepsTheWindowOnTheScreen) {
  struct Case {
    int column, row, height, width;
    int want_column, want_row, want_height, want_width;
  };
  const Case cases[] = {
      {5, 5, 10, 90, 0, 5, 10, 80},    // too wide: 80 at column 0
      {10, 24, 3, 20, 10, 22, 3, 20},  // row 24, height 3: row 22
      {70, 0, 30, 20, 60, 0, 25, 20},  // too far right and too high
      {2, 3, 21, 76, 2, 3, 21, 76},    // the note window as asked
  };
  for (const Case& c : cases) {
    EditWindow* w = ewin_create(c.column, c.row, c.height, c.width);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->column, c.want_column);
    EXPECT_EQ(w->row, c.want_row);
    EXPECT_EQ(w->height, c.want_height);
    EXPECT_EQ(w->width, c.want_width);
    EXPECT_EQ(w->colours, (std::array<std::uint8_t, 4>{0x0F, 0x0F, 0x70, 0x0F}));
    EXPECT_FALSE(w->shown);
    // This window was not shown, so closing it only takes it off the stack.
    ewin_close(w);
  }
  EXPECT_EQ(editor::ewin_depth(), 0);
}

TEST_F(EditWindowTest, BorderTypesUseTheirCharacters) {
  // top-left, top-right, bottom-right, bottom-left, left, right, top, bottom
  const std::uint8_t want[5][8] = {
      {0xDA, 0xBF, 0xD9, 0xC0, 0xB3, 0xB3, 0xC4, 0xC4},
      {0xC9, 0xBB, 0xBC, 0xC8, 0xBA, 0xBA, 0xCD, 0xCD},
      {0xD6, 0xB7, 0xBD, 0xD3, 0xBA, 0xBA, 0xC4, 0xC4},
      {0xD5, 0xB8, 0xBE, 0xD4, 0xB3, 0xB3, 0xCD, 0xCD},
      {0xDC, 0xDC, 0xDF, 0xDF, 0xDB, 0xDB, 0xDC, 0xDF},
  };
  for (int type = 0; type < 5; ++type) {
    // The window covers rows 5 to 8 and columns 10 to 17, which gives the corner positions below.
    // It has no title, so the top border character starts right after the corner.
    EditWindow* w = ewin_create(10, 5, 4, 8);
    ewin_set_border(w, type);
    ewin_show(w);
    EXPECT_EQ(char_at(5, 10), want[type][0]) << type;
    EXPECT_EQ(char_at(5, 17), want[type][1]) << type;
    EXPECT_EQ(char_at(8, 17), want[type][2]) << type;
    EXPECT_EQ(char_at(8, 10), want[type][3]) << type;
    EXPECT_EQ(char_at(6, 10), want[type][4]) << type;
    EXPECT_EQ(char_at(7, 17), want[type][5]) << type;
    EXPECT_EQ(char_at(5, 11), want[type][6]) << type;
    EXPECT_EQ(char_at(8, 13), want[type][7]) << type;
    ewin_close(w);
  }
}

TEST_F(EditWindowTest, TitleIsCentredOrCutAtTheCorner) {
  struct Case {
    const char* title;
    std::string top;  // the top border as text, 0xC4 shown as '-'
  };
  const Case cases[] = {
      {"ab", "+--------ab--------+"},   // (18 - 2) / 2 = 8 before
      {"abc", "+-------abc--------+"},  // (18 - 3) / 2 = 7 before
      {"", "+------------------+"},
      {"0123456789abcdefghijk", "+0123456789abcdefgh+"},  // longer: cut, none before
      {"0123456789abcdefgh", "+0123456789abcdefgh+"},     // exactly the inside
  };
  for (const Case& c : cases) {
    EditWindow* w = ewin_create(0, 0, 3, 20);
    // Border and title get different attributes, 0x16 and 0x0F, so the loop below can tell which
    // colour each cell of the top row was drawn in.
    ewin_set_colour(w, kEwinBorderSlot, 1, 6, 0);
    ewin_set_colour(w, kEwinTitleSlot, 0, 15, 0);
    ewin_set_title(w, c.title);
    ewin_show(w);
    std::string top = row_text(0, 0, 20);
    for (char& ch : top) {
      // The cast is needed where char is signed: there 0xC4 is stored as a negative value and
      // would not equal the constant.
      if (static_cast<unsigned char>(ch) == 0xC4) ch = '-';
      if (static_cast<unsigned char>(ch) == 0xDA || static_cast<unsigned char>(ch) == 0xBF)
        ch = '+';
    }
    EXPECT_EQ(top, c.top) << c.title;
    for (int col = 0; col < 20; ++col) {
      // Works because none of the titles contains '-' or '+'.
      const bool title_cell = top[col] != '-' && top[col] != '+';
      EXPECT_EQ(attr_at(0, col), title_cell ? 0x0F : 0x16) << c.title << " col " << col;
    }
    ewin_close(w);
  }
}

TEST_F(EditWindowTest, ShowFillsInsideAndCloseGivesBackEveryCell) {
  pattern();
  const auto before = screen_testing::screen_cells();
  EditWindow* outer = ewin_create(5, 2, 10, 30);
  ewin_set_colour(outer, kEwinAllSlots, 3, 0, 0);
  ewin_show(outer);
  // The outer window's inside spans columns 6 to 33, hence 28 blanks.
  EXPECT_EQ(row_text(3, 6, 28), std::string(28, ' '));
  EXPECT_EQ(attr_at(3, 6), 0x30);
  // Overlaps the outer window on rows 6 to 10, so what it saves is partly the outer window's
  // cells. That is why it has to be closed first.
  EditWindow* inner = ewin_create(20, 6, 5, 40);
  ewin_show(inner);
  const auto with_outer_only = [&] {
    ewin_close(inner);
    return screen_testing::screen_cells();
  }();
  EXPECT_EQ(row_text(3, 6, 28), std::string(28, ' '));
  ewin_close(outer);
  EXPECT_EQ(screen_testing::screen_cells(), before);
  // Shows that the outer window was still on the screen once the inner one had closed; otherwise
  // the match with the starting screen would prove little.
  EXPECT_NE(with_outer_only, before);
  EXPECT_EQ(editor::ewin_depth(), 0);
}

TEST_F(EditWindowTest, ColoursTakeOneSlotOrAllAndMonochromeOnlyBlackAndGrey) {
  EditWindow* w = ewin_create(0, 0, 5, 10);
  ewin_set_colour(w, kEwinBarSlot, 1, 14, 0x80);
  EXPECT_EQ(w->colours[kEwinBarSlot], 0x9E);
  ewin_set_colour(w, kEwinAllSlots, 4, 14, 0);
  EXPECT_EQ(w->colours, (std::array<std::uint8_t, 4>{0x4E, 0x4E, 0x4E, 0x4E}));

  platform::video_memory().set_mode(platform::kVideoModeMono);
  ewin_set_colour(w, kEwinTextSlot, 1, 14, 0);  // ignored in mode 7
  EXPECT_EQ(w->colours[kEwinTextSlot], 0x4E);
  ewin_set_colour(w, kEwinTextSlot, 7, 0, 0);
  EXPECT_EQ(w->colours[kEwinTextSlot], 0x70);
  // The 8 is passed as extra, which the mode 7 filter does not look at: 7 | 8 = 0x0F.
  ewin_set_colour(w, kEwinTextSlot, 0, 7, 8);
  EXPECT_EQ(w->colours[kEwinTextSlot], 0x0F);
}

TEST_F(EditWindowTest, MonochromeDrawsIntoItsOwnSegment) {
  platform::video_memory().set_mode(platform::kVideoModeMono);
  EditWindow* w = ewin_create(0, 0, 3, 10);
  ewin_show(w);
  EXPECT_EQ(char_at(0, 0), 0xDA);
  ewin_close(w);
  // Closing gives back what was there before, so this relies on the cell having been blank when
  // the window was shown.
  EXPECT_EQ(char_at(0, 0), ' ');
}

TEST_F(EditWindowTest, PrintfWrapsOnNewlineScrollsAndDropsPastTheBorder) {
  EditWindow* w = ewin_create(0, 0, 4, 8);  // inside 6 x 2
  ewin_show(w);
  // The second line has 11 characters for 6 columns: "longer" is drawn and the other 5 are
  // dropped, not wrapped.
  ewin_printf(w, "ab%d\nlonger line", 7);
  EXPECT_EQ(row_text(1, 1, 6), "ab7   ");
  EXPECT_EQ(row_text(2, 1, 6), "longer");
  EXPECT_EQ(char_at(2, 7), 0xB3);  // the right border is untouched
  ewin_printf(w, "\nxy");          // on the last row: the inside scrolls up
  EXPECT_EQ(row_text(1, 1, 6), "longer");
  EXPECT_EQ(row_text(2, 1, 6), "xy    ");
  EXPECT_EQ(char_at(0, 0), 0xDA);
  EXPECT_EQ(char_at(3, 0), 0xC0);
}

TEST_F(EditWindowTest, ScrollMovesInsideRowsAndBlanksTheFreedRow) {
  EditWindow* w = ewin_create(0, 0, 5, 6);  // inside 4 x 3
  ewin_set_colour(w, kEwinTextSlot, 3, 0, 0);
  ewin_show(w);
  // Three lines fill the three inside rows exactly; the second newline moves to the last row, so
  // printing itself does not scroll.
  ewin_printf(w, "aaaa\nbbbb\ncccc");
  ewin_scroll(w, kEwinScrollUp);
  EXPECT_EQ(row_text(1, 1, 4), "bbbb");
  EXPECT_EQ(row_text(2, 1, 4), "cccc");
  EXPECT_EQ(row_text(3, 1, 4), "    ");
  EXPECT_EQ(attr_at(3, 1), 0x30);
  // Scrolling back does not bring "aaaa" back: the row that left the inside was overwritten, and
  // the freed top row is blank.
  ewin_scroll(w, kEwinScrollDown);
  EXPECT_EQ(row_text(1, 1, 4), "    ");
  EXPECT_EQ(row_text(2, 1, 4), "bbbb");
  EXPECT_EQ(row_text(3, 1, 4), "cccc");
  EXPECT_EQ(char_at(4, 0), 0xC0);
}

TEST_F(EditWindowTest, ErrorWindowSizeAndPlace) {
  struct Case {
    std::string message;
    int column, width;
  };
  const Case cases[] = {
      {"abc", 50, 10},  // short: at least 10 wide
      {" End of Buffer ", 50, 17},
      {"Can't move/copy a block into itself", 43, 37},  // moved left to stay on screen
  };
  for (const Case& c : cases) {
    // Read anew in each pass, because the count goes on rising from case to case.
    const int beeps = console.beeps();
    ewin_error(c.message);
    EditWindow* w = editor::ewin_top();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->column, c.column) << c.message;
    EXPECT_EQ(w->row, 22);
    EXPECT_EQ(w->width, c.width);
    EXPECT_EQ(w->height, 3);
    // The window takes the last three screen rows: border on 22, message on 23, border on 24.
    EXPECT_EQ(row_text(23, c.column + 1, static_cast<int>(c.message.size())), c.message);
    EXPECT_EQ(attr_at(23, c.column + 1), 0x4E);
    EXPECT_EQ(attr_at(22, c.column), 0x4E);
    // In the narrowest window the 8-character title fills the whole inside width, so it is still
    // found uncut.
    EXPECT_NE(row_text(22, c.column, c.width).find(" ERROR! "), std::string::npos);
    EXPECT_EQ(console.beeps(), beeps + 1);
    EXPECT_TRUE(ewin_error_shown());
    ewin_error_close();
    EXPECT_FALSE(ewin_error_shown());
    EXPECT_EQ(row_text(23, 0, 80), std::string(80, ' '));
  }
  ewin_error_close();  // none shown: nothing happens
  EXPECT_EQ(editor::ewin_depth(), 0);
}

TEST_F(EditWindowTest, OperationsWithoutAWindowDoNothing) {
  const auto before = screen_testing::screen_cells();
  // A local object that was not made by ewin_create. ewin_close has to leave it alone, as the
  // engine does not own it.
  EditWindow stray;
  ewin_show(&stray);
  ewin_printf(&stray, "x");
  ewin_scroll(nullptr, kEwinScrollUp);
  ewin_set_title(nullptr, "t");
  ewin_close(&stray);
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(editor::ewin_depth(), 0);
}

}  // namespace
