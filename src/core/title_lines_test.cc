// The title lines, the weekday header and the clock.
#include "core/title_lines.h"

#include <gtest/gtest.h>

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/program_testing.h"
#include "platform/video_memory.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"

namespace {

using core_testing::ProgramTest;
using screen_testing::attr_at;
using screen_testing::row_text;

// Checks the header rows by reading back the screen's characters and attributes, with the clock
// set by hand so that each time shown is known. The 12-hour text is tested alone first; the
// fixture's tests then cover drawing, the skipped write when the time stands still, the key
// reader's timeout and the cursor.
TEST(ClockTextTest, TwelveHourForm) {
  // The cases hold the form's edges: hours 0 and 12 both show 12 but differ in half, and 9 gets a
  // leading zero where 21 gets a blank.
  struct Case {
    int hour, minute, second;
    const char* text;
  } cases[] = {
      {9, 5, 0, "09:05:00 AM"},  {21, 5, 0, " 9:05:00 PM"},  {0, 0, 0, "12:00:00 AM"},
      {12, 0, 1, "12:00:01 PM"}, {13, 30, 0, " 1:30:00 PM"}, {23, 59, 59, "11:59:59 PM"},
      {11, 0, 0, "11:00:00 AM"},
  };
  for (const Case& c : cases) EXPECT_EQ(clock_text(c.hour, c.minute, c.second), c.text);
}

using TitleLinesTest = ProgramTest;

TEST_F(TitleLinesTest, TitleHelpLineAndMonthTitle) {
  month_title_set(1992, 8);
  title_lines_draw(settings, loop.calendar_window);
  // Window column 28 is screen column 29, so reading from screen column 1 gives 28 blanks, the 13
  // characters of the title and 37 blanks: 78 in all.
  EXPECT_EQ(row_text(0, 1, 78), std::string(28, ' ') + "PLANIFEX V1.4" + std::string(37, ' '));
  // Reads 64 columns only, stopping before the clock, whose time this test does not set.
  EXPECT_EQ(row_text(1, 1, 64), " August 1992" + std::string(9, ' ') +
                                    "ESC = Menu  ENTER = Notes  F1 = Help" + std::string(7, ' '));
  EXPECT_EQ(attr_at(0, 1), settings.header_colour());
  please_wait_show(settings, loop.calendar_window);
  EXPECT_EQ(row_text(0, 32, 13), " Please Wait ");
  EXPECT_EQ(attr_at(0, 32), 0xCE);
  // The notice is not taken off by a call of its own; redrawing the title lines replaces it.
  title_lines_draw(settings, loop.calendar_window);
  EXPECT_EQ(row_text(0, 29, 13), "PLANIFEX V1.4");
  EXPECT_EQ(row_text(0, 21, 8), std::string(8, ' '));
}

TEST_F(TitleLinesTest, TitleLinesCarryTheClockWhichChangesOnlyWithItsText) {
  highlighted = {1992, 8, 3};
  clock.set({1992, 8, 3, 21, 5, 0, 1});
  title_lines_draw(settings, loop.calendar_window);
  EXPECT_EQ(row_text(1, 66, 11), " 9:05:00 PM") << "no tick needed for a complete title";
  // Something else writes over the clock: an unchanged time does not repair
  // it, the next second does, and so does a redraw of the title lines.
  platform::video_memory().set_cell(1, 66, 0x1758);
  clock_show(settings, loop.calendar_window);
  // The X is 0x58, the low byte of the cell just written. It stays because the time still equals
  // the kept text, so clock_show returns without printing.
  EXPECT_EQ(row_text(1, 66, 1), "X");
  clock.advance_seconds(1);
  clock_show(settings, loop.calendar_window);
  EXPECT_EQ(row_text(1, 66, 11), " 9:05:01 PM");
  platform::video_memory().set_cell(1, 66, 0x1758);
  // The time has not moved since the last clock_show, so only the unconditional print in
  // title_lines_draw can repair the cell.
  title_lines_draw(settings, loop.calendar_window);
  EXPECT_EQ(row_text(1, 66, 11), " 9:05:01 PM");
  EXPECT_EQ(attr_at(1, 66), settings.header_colour());
}

TEST_F(TitleLinesTest, KeyReaderSleepsUntilTheClocksNextSecond) {
  month_title_set(1992, 8);
  clock.set({1992, 8, 3, 10, 0, 0, 1});
  title_lines_draw(settings, loop.calendar_window);
  // The second argument is the function itself, not its value now, so the timeout is worked out
  // when the reader waits.
  kbd_idle_set([this] { clock_show(settings, loop.calendar_window); }, clock_next_change_ms);
  // A quarter of the second has gone, which leaves 1000 - 250 = 750 ms until the text changes.
  clock.set_millisecond(250);
  EXPECT_EQ(clock_next_change_ms(), 750);
  console.idle().key('k');
  EXPECT_EQ(kbd_get(), 'k');
  EXPECT_EQ(console.last_timeout(), 750);
}

TEST_F(TitleLinesTest, ClockGivesTheCursorBack) {
  month_title_set(1992, 8);
  title_lines_draw(settings, loop.calendar_window);
  cur_show();
  cur_goto(12, 40);
  clock.set({1992, 8, 3, 10, 0, 0, 1});
  clock_show(settings, loop.calendar_window);
  EXPECT_FALSE(cur_hidden());
  EXPECT_EQ(cur_read().row, 12);
  EXPECT_EQ(cur_read().col, 40);
  cur_hide();
  // One second on, so the text differs and clock_show really writes. With the same time it would
  // return early and the check of the hidden cursor would show nothing.
  clock.set({1992, 8, 3, 10, 0, 1, 1});
  clock_show(settings, loop.calendar_window);
  EXPECT_TRUE(cur_hidden());
}

TEST_F(TitleLinesTest, WeekdayHeader) {
  weekday_header_draw(settings, loop.calendar_window);
  // The 23 characters are two names of 10 and the three lines around them.
  EXPECT_EQ(row_text(3, 1, 23), "\xB3  Sunday  \xB3  Monday  \xB3");
  // Screen column 78 is the window's last column, 77, where the closing line falls after seven
  // cells of 11.
  EXPECT_EQ(row_text(3, 78, 1), "\xB3");
  EXPECT_EQ(row_text(4, 1, 12), "\xC3" + std::string(10, '\xC4') + "\xC5");
  EXPECT_EQ(row_text(4, 78, 1), "\xB4");
}

}  // namespace
