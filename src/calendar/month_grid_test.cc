// The month grid on the scripted console: cells, shared cells of six-week
// months, holidays, note marks, the highlight and the navigation rules.
#include "calendar/month_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "calendar/calendar_testing.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "holidays/holiday_lists.h"
#include "platform/bios_keys.h"
#include "records/records_testing.h"
#include "screen/window.h"

namespace {

using calendar_testing::CalendarTest;
using screen_testing::attr_at;
using screen_testing::row_attrs;
using screen_testing::row_text;
namespace keys = platform::keys;

// The ten screen columns of a cell's row r (0-2).
std::string cell_row(int cell, int r) {
  const GridCell& c = grid_cells()[cell];
  return row_text(c.row + r, c.col, 10);
}

TEST(GridCellsTest, TableFollowsTheFillingRule) {
  const auto& cells = grid_cells();
  EXPECT_EQ(cells[0].row, 5);
  EXPECT_EQ(cells[0].col, 2);
  EXPECT_EQ(cells[6].col, 68);
  EXPECT_EQ(cells[7].row, 9);
  EXPECT_EQ(cells[28].row, 21);
  EXPECT_EQ(cells[35].row, 21);
  EXPECT_EQ(cells[39].col, 46);
}

using MonthGridTest = CalendarTest;

TEST_F(MonthGridTest, AugustNineteenNinetyTwoSharesTheFifthRowCells) {
  fixed_holidays().append({8, 23, holiday_name("Fair"), holiday_name("Day")});
  show_month({1992, 8, 3});
  EXPECT_EQ(row_text(1, 2, 11), "August 1992");
  // The 1st is a Saturday: the last cell of the first week row.
  EXPECT_EQ(cell_row(6, 2), "        1 ");
  // The 30th and 31st share the cells of the 23rd and 24th.
  EXPECT_EQ(cell_row(28, 2), "  30 | 23 ");
  EXPECT_EQ(cell_row(29, 2), "  31 | 24 ");
  EXPECT_EQ(cell_day(month_view(), 28), 23);
  EXPECT_EQ(cell_day(month_view(), 35), 23);
  // The fixed holiday of the shared 23rd shows as a yellow star.
  EXPECT_EQ(cell_row(28, 0), "  *       ");
  EXPECT_EQ(attr_at(21, 4), 0x1E);
  EXPECT_EQ(cell_day(month_view(), 0), 0);
}

// A fixed holiday in the fifth week row shows as "*" exactly while the day
// seven days later exists in the month (a sixth-week day shares its cell).
TEST_F(MonthGridTest, FifthRowFixedHolidayIsAStarOnlyInASharedCell) {
  struct Case {
    int year;
    std::int16_t month, day;
    const char* first_row;
  } cases[] = {
      {1992, 8, 24, "  *       "},  // August 1992: 31 days from a Saturday, 24 + 7 = 31
      {1992, 8, 25, "Fair      "},
      {1993, 1, 24, "  *       "},  // January 1993: 31 days from a Friday
      {1993, 1, 25, "Fair      "},
      {1992, 2, 23, "Fair      "},  // February 1992: five week rows, 23 + 7 = 30
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    fixed_holidays().clear();
    fixed_holidays().append({c.month, c.day, holiday_name("Fair"), holiday_name("Day")});
    show_month({c.year, c.month, 3});
    EXPECT_EQ(grid_cells()[day_cell(c.day)].row, 21);
    EXPECT_EQ(cell_row(day_cell(c.day), 0), c.first_row);
  }
}

TEST_F(MonthGridTest, HighlightingASharedDayShowsItAloneWithItsHoliday) {
  fixed_holidays().append({8, 23, holiday_name("Fair"), holiday_name("Day")});
  show_month({1992, 8, 23});
  EXPECT_EQ(cell_row(28, 0), "Fair      ");
  EXPECT_EQ(cell_row(28, 1), "Day       ");
  EXPECT_EQ(cell_row(28, 2), "       23 ");
  const int highlight = settings.highlight_colour();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 10; ++c) EXPECT_EQ(attr_at(21 + r, 2 + c), highlight);
  }
  // Moving away restores the shared look.
  EXPECT_TRUE(*month_navigate(month_view(), keys::Left));
  EXPECT_EQ(highlighted.day, 22);
  EXPECT_EQ(cell_row(28, 2), "  30 | 23 ");
  EXPECT_EQ(attr_at(23, 8), settings.calendar_colour());
}

TEST_F(MonthGridTest, ASharedCellKeepsTheNoteMarkOfEitherDay) {
  // August 1992: the 30th shares the cell of the 23rd, the 31st that of
  // the 24th; May 1992: the 31st shares the cell of the 24th, the first of
  // the fifth row. One day of each pair has a note.
  add_note(1992, 8, 23);
  add_note(1992, 8, 31);
  add_note(1992, 5, 31);
  const struct {
    int month;
    int highlighted;
    int key;
    int cell;
  } cases[] = {
      {8, 30, keys::Right, 28},  // off the later day; the earlier has the note
      {8, 24, keys::Left, 29},   // off the earlier day; the later has the note
      {8, 23, keys::Up, 28},     // off the day that has the note itself
      {5, 24, keys::Right, 28},  // off the fifth row's first day; the later has the note
  };
  for (const auto& c : cases) {
    show_month({1992, c.month, c.highlighted});
    EXPECT_TRUE(*month_navigate(month_view(), c.key));
    EXPECT_EQ(screen_testing::char_at(23, grid_cells()[c.cell].col + 1), 0x0D)
        << "after leaving " << c.month << "/" << c.highlighted;
  }
  // Highlighted alone, a day without a note shows none.
  show_month({1992, 8, 30});
  EXPECT_EQ(cell_row(28, 2), "       30 ");
}

TEST_F(MonthGridTest, TheCalendarStaysWithinTheYearsOneToNineThousandNineHundredNinetyNine) {
  const struct {
    CalendarDate from;
    int key;
    CalendarDate to;
  } cases[] = {
      {{9999, 12, 31}, keys::Right, {9999, 12, 31}},
      {{9999, 12, 28}, keys::Down, {9999, 12, 28}},
      {{9999, 12, 15}, keys::PgDn, {9999, 12, 15}},
      {{9999, 3, 1}, keys::Tab, {9999, 3, 1}},
      {{1, 1, 1}, keys::Left, {1, 1, 1}},
      {{1, 1, 3}, keys::Up, {1, 1, 3}},
      {{1, 1, 15}, keys::PgUp, {1, 1, 15}},
      {{1, 5, 5}, keys::ShiftTab, {1, 5, 5}},
      {{9999, 11, 30}, keys::PgDn, {9999, 12, 30}},
      {{2, 2, 1}, keys::ShiftTab, {1, 2, 1}},
  };
  for (const auto& c : cases) {
    show_month(c.from);
    ASSERT_TRUE(*month_navigate(month_view(), c.key));
    EXPECT_EQ(highlighted, c.to)
        << c.from.year << "-" << c.from.month << "-" << c.from.day << " key " << std::hex << c.key;
    const std::string title = std::string(month_name(c.to.month)) + " " + std::to_string(c.to.year);
    EXPECT_EQ(row_text(1, 2, static_cast<int>(title.size())), title);
  }
}

TEST_F(MonthGridTest, NotesAndVariableHolidaysAreMarked) {
  add_note(1992, 5, 11);
  variable_holidays().append({5, 1, 1, holiday_name("Memorial"), holiday_name("Day")});
  variable_holidays().append({5, 4, 5, holiday_name("Last"), holiday_name("Friday")});
  show_month({1992, 5, 1});
  const int cell = day_cell(11);
  EXPECT_EQ(cell_row(cell, 0), "Memorial  ");
  EXPECT_EQ(cell_row(cell, 2), " \x0D     11 ");
  EXPECT_EQ(month_state().note_flags[cell + 1], 1);
  EXPECT_EQ(cell_row(day_cell(29), 0), "Last      ");
  EXPECT_EQ(cell_row(day_cell(22), 0), "          ");
}

TEST_F(MonthGridTest, HighlightUnderAnOpenWindowChangesOnlyTheCalendar) {
  show_month({1992, 3, 2});
  const auto before = screen_testing::screen_cells();
  // A window over the first week row, as the copy and range modes keep one.
  win_open(3, 11, 5, 64, kBorderDouble, 0x70, 0x70);
  win_print_at(0, 0, 0x70, "Move the highlight");
  EXPECT_TRUE(*month_navigate(month_view(), keys::Right));
  EXPECT_TRUE(*month_navigate(month_view(), keys::Right));
  win_close();
  const auto after = screen_testing::screen_cells();
  // Only the attributes of the two cells involved differ.
  for (int i = 0; i < 2000; ++i) {
    EXPECT_EQ(after[i] & 0xFF, before[i] & 0xFF) << "row " << i / 80 << " column " << i % 80;
  }
  EXPECT_EQ(highlighted.day, 4);
}

TEST_F(MonthGridTest, UnhighlightRestoresTheCellColours) {
  add_note(1992, 3, 2);
  show_month({1992, 3, 2});
  EXPECT_TRUE(*month_navigate(month_view(), keys::Right));
  const GridCell& cell = grid_cells()[day_cell(2)];
  const ParameterRecord& p = settings;
  EXPECT_EQ(attr_at(cell.row, cell.col),
            p.byte(param::calendar_bg) * 16 + p.byte(param::holiday_fg));
  EXPECT_EQ(attr_at(cell.row + 2, cell.col), p.calendar_colour());  // column c - 1 on screen
  EXPECT_EQ(attr_at(cell.row + 2, cell.col + 1), p.byte(param::note_mark_fg));
  EXPECT_EQ(screen_testing::char_at(cell.row + 2, cell.col + 1), 0x0D);
  EXPECT_EQ(attr_at(cell.row + 2, cell.col + 2), p.byte(param::note_mark_fg));
  EXPECT_EQ(attr_at(cell.row + 2, cell.col + 3), p.calendar_colour());
}

TEST_F(MonthGridTest, DefaultVariableHolidaysFallOnTheirDays) {
  variable_holidays().append({5, 1, 1, holiday_name("Memorial"), holiday_name("Day")});
  variable_holidays().append({9, 0, 1, holiday_name("Labor"), holiday_name("Day")});
  variable_holidays().append({11, 3, 4, holiday_name("Thanks-"), holiday_name("giving")});
  struct Case {
    int year, month, day;
    const char* name;
  } cases[] = {{1992, 5, 11, "Memorial  "},
               {1992, 9, 7, "Labor     "},
               {1992, 11, 26, "Thanks-   "},
               {2025, 9, 1, "Labor     "}};
  for (const Case& c : cases) {
    show_month({c.year, c.month, 15 == c.day ? 16 : 15});
    EXPECT_EQ(cell_row(day_cell(c.day), 0), c.name) << c.year << "-" << c.month;
  }
}

TEST_F(MonthGridTest, NavigationRules) {
  static const char* const kMonthNames[] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
  struct Case {
    CalendarDate from;
    int key;
    CalendarDate to;
  } cases[] = {
      {{1992, 3, 1}, keys::Left, {1992, 2, 1}},
      {{1992, 1, 1}, keys::Left, {1991, 12, 1}},
      {{1992, 12, 31}, keys::Right, {1993, 1, 1}},
      {{1992, 3, 5}, keys::Up, {1992, 2, 1}},
      {{1992, 3, 28}, keys::Down, {1992, 4, 1}},
      {{1993, 1, 31}, keys::PgDn, {1993, 2, 28}},
      {{1992, 1, 31}, keys::PgDn, {1992, 2, 29}},
      {{2100, 1, 31}, keys::PgDn, {2100, 2, 28}},
      {{1992, 1, 15}, keys::PgUp, {1991, 12, 15}},
      {{1992, 2, 29}, keys::Tab, {1993, 2, 28}},
      {{1996, 2, 29}, keys::ShiftTab, {1995, 2, 28}},
      {{1992, 7, 14}, keys::CtrlHome, {1992, 1, 1}},
      {{1992, 7, 14}, keys::CtrlEnd, {1992, 12, 31}},
      {{1992, 7, 14}, keys::Right, {1992, 7, 15}},
      // The first days of a month: a move that stays in it, and the first
      // one that leaves it.
      {{1992, 3, 2}, keys::Left, {1992, 3, 1}},
      {{1992, 3, 8}, keys::Up, {1992, 3, 1}},
      {{1992, 3, 7}, keys::Up, {1992, 2, 1}},
      {{1992, 2, 1}, keys::Left, {1992, 1, 1}},
      {{1992, 2, 6}, keys::Up, {1992, 1, 1}},
      {{1992, 12, 31}, keys::CtrlHome, {1992, 1, 1}},
      // Late in the year, from one month into the next.
      {{1992, 11, 30}, keys::Right, {1992, 12, 1}},
      {{1992, 12, 30}, keys::Right, {1992, 12, 31}},
      {{1992, 11, 23}, keys::Down, {1992, 11, 30}},
      {{1992, 11, 24}, keys::Down, {1992, 12, 1}},
      {{1992, 12, 24}, keys::Down, {1992, 12, 31}},
      {{1992, 12, 25}, keys::Down, {1993, 1, 1}},
      {{1992, 10, 31}, keys::PgDn, {1992, 11, 30}},
      {{1992, 11, 30}, keys::PgDn, {1992, 12, 30}},
      {{1992, 12, 31}, keys::PgDn, {1993, 1, 31}},
      {{1993, 1, 31}, keys::PgUp, {1992, 12, 31}},
      {{1992, 3, 31}, keys::PgUp, {1992, 2, 29}},
      {{1992, 12, 31}, keys::Tab, {1993, 12, 31}},
      {{1992, 1, 1}, keys::CtrlEnd, {1992, 12, 31}},
  };
  for (const Case& c : cases) {
    show_month(c.from);
    ASSERT_TRUE(*month_navigate(month_view(), c.key));
    SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day
                                    << " key " << std::hex << c.key);
    EXPECT_EQ(highlighted, c.to);
    // The grid shows the month landed on, with the highlight on the day.
    const std::string title =
        std::string(kMonthNames[c.to.month - 1]) + " " + std::to_string(c.to.year);
    EXPECT_EQ(row_text(1, 2, static_cast<int>(title.size()) + 1), title + " ");
    const int cell = day_cell(c.to.day);
    EXPECT_EQ(cell_day(month_view(), cell), c.to.day);
    EXPECT_EQ(attr_at(grid_cells()[cell].row + 2, grid_cells()[cell].col + 7),
              settings.highlight_colour());
  }
  EXPECT_FALSE(*month_navigate(month_view(), keys::F5));
}

TEST_F(MonthGridTest, HomeGoesToTheSystemDate) {
  clock.set({2026, 12, 20, 9, 5, 0, 0});
  show_month({1992, 7, 14});
  EXPECT_TRUE(*month_navigate(month_view(), keys::Home));
  EXPECT_EQ(highlighted, (CalendarDate{2026, 12, 20}));
  EXPECT_EQ(row_text(1, 2, 13), "December 2026");
}

TEST_F(MonthGridTest, WithoutTheDatabaseFillingTheMonthEndsTheProgram) {
  std::filesystem::remove("PLANIFEX.DB");
  std::filesystem::remove("PLANIFEX.IDX");
  EXPECT_EQ(records_testing::output_of_end([this] { return month_fill(month_view()); }, 1, directory),
            "\nError reopening database in filldate.c");
}

// The month screen drawn again from the month state gives the cells the
// highlight's moves drew one by one: the cells it left (shared cells of a
// six-week month, holiday names, stars and note marks among them), the
// highlighted day and the mark a command gave it in an attribute of its own.
TEST_F(MonthGridTest, TheMonthDrawnAgainFromItsStateGivesTheCellsTheMovesDrew) {
  fixed_holidays().append({8, 23, holiday_name("Fair"), holiday_name("Day")});
  fixed_holidays().append({8, 10, holiday_name("Tenth"), holiday_name("")});
  variable_holidays().append({8, 1, 1, holiday_name("First"), holiday_name("Monday")});
  add_note(1992, 8, 23);
  add_note(1992, 8, 31);
  add_note(1992, 8, 5);
  for (const CalendarDate start : {CalendarDate{1992, 8, 3}, CalendarDate{1992, 2, 29}}) {
    SCOPED_TRACE(testing::Message() << start.year << "-" << start.month);
    show_month(start);
    const int length = month_length(start.year, start.month);
    std::vector<int> walk;
    for (int day = 1; day <= length; ++day) walk.push_back(day);
    for (const int day : {30, 23, 31, 24, 5, 29}) walk.push_back(std::min(day, length));
    for (const int day : walk) {
      day_move_to(month_view(), day);
      if (day == 24) note_mark_set(day, true, 0x7E);
      if (day == 29) note_mark_set(day, false, 0x70);
      if (day == 24 || day == 29) {
        // As the command's caller draws it.
        month_screen_draw(month_view());
      }
      const auto drawn = screen_testing::screen_cells();
      month_screen_draw(month_view());
      ASSERT_EQ(screen_testing::screen_cells(), drawn) << "on the " << day << "\n"
                                                       << screen_testing::screen_dump();
    }
  }
}

}  // namespace
