// The calendar page of August 1992 (a note on the 5th, a holiday on the
// 15th) byte for byte, with the expected page written out here from the
// rules of the page: lines of 79 cells, the margin, the ASCII look-alikes or
// the code page 437 frame, the note mark, the first line's title in
// capitals without the key help and the clock, the LaserJet's font and
// reset. And the work file: made anew, removed afterwards, and a run that
// cannot make it prints nothing.
#include "print/calendar_print.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "calendar/month_grid.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "holidays/holiday_lists.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/fake_devices_testing.h"
#include "print/print_testing.h"
#include "screen/screen_testing.h"

namespace {

namespace fs = std::filesystem;
using print_testing::PrintTest;

// The characters of the page's frame: code page 437 with graphics, else
// the ASCII look-alikes.
struct Frame {
  char corner_tl, corner_tr, corner_bl, corner_br;
  char tee_down, tee_up, tee_right, tee_left, cross, horizontal, vertical;
  char note_mark;
};
constexpr Frame kAscii = {'*', '*', '*', '*', '-', '-', '|', '|', '+', '-', '|', '*'};
constexpr Frame kGraphics = {'\xDA', '\xBF', '\xC0', '\xD9', '\xC2', '\xC1',
                             '\xC3', '\xB4', '\xC5', '\xC4', '\xB3', '\xDF'};

// A frame line: left end, seven groups of ten horizontals joined by `join`,
// right end.
std::string frame_line(const Frame& f, char left, char join, char right) {
  std::string line(1, left);
  for (int group = 0; group < 7; ++group) {
    if (group > 0) line += join;
    line += std::string(10, f.horizontal);
  }
  return line + right;
}

// A row of seven ten-column cells between vertical lines.
std::string cell_line(const Frame& f, const std::vector<std::string>& cells) {
  std::string line(1, f.vertical);
  for (const std::string& cell : cells) line += cell + f.vertical;
  return line;
}

std::vector<std::string> blank_cells() { return std::vector<std::string>(7, std::string(10, ' ')); }

// The third row of a week: each cell " " + mark + five blanks + "%2d ".
std::string day_line(const Frame& f, std::vector<std::string> numbers, int marked = -1) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    std::string cell = " ";
    cell += static_cast<int>(i) == marked ? f.note_mark : ' ';
    cell += "     " + numbers[i] + " ";
    cells.push_back(cell.size() == 10 ? cell : numbers[i]);
  }
  return cell_line(f, cells);
}

// The screen rows 1-24 of August 1992 as printed: row 1 is the title.
std::vector<std::string> august_1992_rows(const Frame& f) {
  std::vector<std::string> rows;
  rows.push_back(" AUGUST 1992" + std::string(66, ' '));
  rows.push_back(frame_line(f, f.corner_tl, f.tee_down, f.corner_tr));
  rows.push_back(cell_line(f, {"  Sunday  ", "  Monday  ", " Tuesday  ", "Wednesday ", " Thursday ",
                               "  Friday  ", " Saturday "}));
  const std::string separator = frame_line(f, f.tee_right, f.cross, f.tee_left);
  rows.push_back(separator);
  const std::string blank = cell_line(f, blank_cells());
  // clang-format off
  const std::vector<std::vector<std::string>> weeks = {
      {"  ", "  ", "  ", "  ", "  ", "  ", " 1"},
      {" 2", " 3", " 4", " 5", " 6", " 7", " 8"},
      {" 9", "10", "11", "12", "13", "14", "15"},
      {"16", "17", "18", "19", "20", "21", "22"},
  };
  // clang-format on
  for (std::size_t week = 0; week < weeks.size(); ++week) {
    std::vector<std::string> names1 = blank_cells(), names2 = blank_cells();
    if (week == 2) {
      names1[6] = "Feast of  ";
      names2[6] = "Assumption";
    }
    rows.push_back(cell_line(f, names1));
    rows.push_back(cell_line(f, names2));
    rows.push_back(day_line(f, weeks[week], week == 1 ? 3 : -1));
    rows.push_back(separator);
  }
  // The fifth and sixth weeks share the last row of cells.
  rows.push_back(blank);
  rows.push_back(blank);
  rows.push_back(day_line(f, {"  30 | 23 ", "  31 | 24 ", "25", "26", "27", "28", "29"}));
  rows.push_back(frame_line(f, f.corner_bl, f.tee_up, f.corner_br));
  return rows;
}

// The page: every row's 78 cells and the blank column 0 of the next row
// (79 cells a line), each line after the margin, lines joined by CR LF.
std::string page_of(const std::vector<std::string>& rows, const std::string& margin) {
  std::string page;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) page += "\r\n";
    page += margin + rows[i];
    if (i + 1 < rows.size()) page += ' ';
  }
  return page;
}

class CalendarPrintTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    add_note(1992, 8, 5, "the note");
    FixedHoliday feast;
    feast.month = 8;
    feast.day = 15;
    feast.line1 = holiday_name("Feast of");
    feast.line2 = holiday_name("Assumption");
    fixed_holidays().append(feast);
    show_month({1992, 8, 3});
    title_lines_draw(settings, loop.calendar_window);
    weekday_header_draw(settings, loop.calendar_window);
    clock.set({1992, 8, 3, 21, 5, 0, 1});
    margin("5");
    set_graphics('N');
    settings.set_text(param::calendar_printer_name, "Epson");
  }
  void margin(std::string_view setting) {
    settings.set_text(param::notes_printer_margin, setting);
  }
  void set_graphics(char answer) {
    settings.set_byte(param::laser_graphics, static_cast<std::uint8_t>(answer));
  }
  void print() {
    clock_show(settings, loop.calendar_window);
    ASSERT_TRUE(screen_testing::screen_contains("9:05:00 PM"));
    EXPECT_TRUE(calendar_print(settings, loop.calendar_window));
    EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
    EXPECT_FALSE(fs::exists(directory / kCalendarWorkFile));
    EXPECT_FALSE(fs::is_symlink(directory / kCalendarWorkFile));
    EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
  }
};

TEST_F(CalendarPrintTest, AsciiLookAlikesWithoutGraphics) {
  print();
  EXPECT_EQ(printed(), page_of(august_1992_rows(kAscii), "     ") + "\r\n\f");
}

TEST_F(CalendarPrintTest, CodePageFrameWithGraphics) {
  set_graphics('Y');
  print();
  EXPECT_EQ(printed(), page_of(august_1992_rows(kGraphics), "     ") + "\r\n\f");
}

TEST_F(CalendarPrintTest, MarginOfNinetyGivesNone) {
  margin("90");
  print();
  EXPECT_EQ(printed(), page_of(august_1992_rows(kAscii), "") + "\r\n\f");
  margin("80");
  fs::remove(printer_file);
  print();
  EXPECT_EQ(printed(), page_of(august_1992_rows(kAscii), std::string(80, ' ')) + "\r\n\f");
}

TEST_F(CalendarPrintTest, ALaserjetGetsTheFontAndTheReset) {
  const std::vector<std::uint8_t> font = {0x1B, ')', 's', '6', '4', 'W', 0, 1, 2, 0xFF};
  print_testing::font_library_write(directory, {{"CALENDAR.FNT", font}});
  settings.set_text(param::calendar_printer_name, "HP Laserjet");
  set_graphics('Y');
  print();
  const std::string download =
      "\033E\033*c0D" + std::string(font.begin(), font.end()) + "\033*c4F\033(52T\033(s0P";
  EXPECT_EQ(printed(), download + page_of(august_1992_rows(kGraphics), "     ") + "\r\f\033E");

  // The same name in lower case is no LaserJet: no font, no reset.
  fs::remove(printer_file);
  settings.set_text(param::calendar_printer_name, "hp laserjet");
  print();
  EXPECT_EQ(printed(), page_of(august_1992_rows(kGraphics), "     ") + "\r\n\f");
}

TEST_F(CalendarPrintTest, ALaserjetWithoutItsFontPrintsNothing) {
  settings.set_text(param::calendar_printer_name, "HP Laserjet III");
  console.idle().key(' ');
  print();
  EXPECT_EQ(printed(), "");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_TRUE(shot_shows(0, "Error reading library file"));
}

TEST_F(CalendarPrintTest, TheCalendarPrinterSettingsAreTheOnesUsed) {
  platform::testing::FakeDevices devices;
  os.use(devices);
  settings.set_text(param::calendar_printer_port, "LPT2");
  settings.set_text(param::notes_printer_port, "LPT1");
  environment.set("PLANIFEX_LPT2", "/printers/calendar");
  print();
  ASSERT_EQ(devices.outputs().size(), 1u);
  EXPECT_EQ(devices.outputs()[0].target, "/printers/calendar");
  EXPECT_EQ(devices.outputs()[0].bytes, page_of(august_1992_rows(kAscii), "     ") + "\r\n\f");
}

TEST_F(CalendarPrintTest, AbortStopsThePageAndTheWorkFileGoes) {
  platform::testing::FakeDevices devices;
  os.use(devices);
  devices.fail_write_at(3, EIO);
  answer('a');
  print();
  const std::vector<std::string> rows = august_1992_rows(kAscii);
  EXPECT_EQ(devices.outputs()[0].bytes, page_of({rows[0], rows[1]}, "     ") + " ");
  EXPECT_TRUE(devices.outputs()[0].closed);
}

TEST_F(CalendarPrintTest, AFullDeviceAsksAndRetryGoesOn) {
  environment.set("PLANIFEX_LPT1", "/dev/full");
  answer('R');
  answer('a');
  print();
  EXPECT_EQ(shots.size(), 2u);
}

TEST_F(CalendarPrintTest, AStaleWorkFileOrALinkIsReplacedNotFollowed) {
  const fs::path elsewhere = directory / "precious";
  { std::ofstream(elsewhere) << "keep"; }
  fs::create_symlink(elsewhere, directory / kCalendarWorkFile);
  print();
  EXPECT_EQ(platform::testing::file_text(elsewhere), "keep");
  EXPECT_EQ(printed(), page_of(august_1992_rows(kAscii), "     ") + "\r\n\f");
}

TEST_F(CalendarPrintTest, AWorkFileThatCannotBeMadePrintsNothing) {
  fs::create_directory(directory / kCalendarWorkFile);
  EXPECT_TRUE(calendar_print(settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_EQ(printed(), "");
  EXPECT_FALSE(fs::exists(printer_file));
  EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
}

}  // namespace
