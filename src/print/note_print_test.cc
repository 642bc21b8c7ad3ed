// Printing the current day's note: byte for byte on the notes printer (a
// file through PLANIFEX_LPT1), with its margin rule, rows without their
// blanks, the form feed, the window of a day without a note, and Abort.
#include "print/note_print.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "platform/os/fake_devices_testing.h"
#include "print/print_testing.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

using print_testing::PrintTest;

// A note's text: each row blank-padded to 74 characters.
std::string note_rows(std::initializer_list<std::string_view> rows) {
  std::string text;
  for (const std::string_view row : rows) {
    std::string padded(row);
    // Brings the row to exactly 74 characters, cutting a longer one, so that the next row begins
    // at a multiple of 74, where note_print splits the text.
    padded.resize(74, ' ');
    text += padded;
  }
  return text;
}

class NotePrintTest : public PrintTest {
 protected:
  // The month shown puts the current day on 3 August 1992, the date under which most tests store
  // their note.
  void SetUp() override {
    PrintTest::SetUp();
    show_month({1992, 8, 3});
    title_lines_draw(settings, loop.calendar_window);
  }
  // note_print reads the margin from the settings at every call, so a test sets it before the call
  // it is meant for.
  void margin(std::string_view setting) {
    settings.set_text(param::notes_printer_margin, setting);
  }
};

TEST_F(NotePrintTest, ThreeRowsWithAMarginOfFive) {
  // The outer blanks of the second row go, while the two blanks after the asterisks lie inside the
  // text and stay.
  add_note(1992, 8, 3, note_rows({"Dentist at 10", "   call Ann back   ", "**  pay the rent"}));
  margin("5");
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_EQ(printed(),
            "     Dentist at 10\r\n"
            "     call Ann back\r\n"
            "     **  pay the rent\r\n"
            "\f");
  EXPECT_TRUE(shots.empty());
  EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
}

TEST_F(NotePrintTest, MarginsOutsideZeroToTwentyGiveNone) {
  add_note(1992, 8, 3, note_rows({"one"}));
  // 20 is the largest margin and is still used in full. 25 is not cut down to 20 but gives no
  // margin at all, as do a negative number and a blank setting.
  struct Case {
    const char* setting;
    const char* expected;
  };
  // clang-format off
  const Case cases[] = {
      {"25", "one\r\n\f"},
      {"-3", "one\r\n\f"},
      {"20", "                    one\r\n\f"},
      {"0",  "one\r\n\f"},
      {"  ", "one\r\n\f"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    // The printer file is appended to from run to run; without the removal the second case would
    // read "one\r\n\f" twice.
    std::filesystem::remove(printer_file);
    margin(c.setting);
    EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
    EXPECT_EQ(printed(), c.expected);
  }
}

TEST_F(NotePrintTest, BlankRowsPrintEmptyAndAShortLastRowPrints) {
  // The text is 3 * 74 + 21 characters, so the last pass of the print loop starts at 222 and takes
  // the 21 that are left. A blank row has nothing to write between margin and line feed, but both
  // of these are still sent, which gives "  \r\n".
  add_note(1992, 8, 3, note_rows({"top", "", "      "}) + "  tail of an import  ");
  margin("2");
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  EXPECT_EQ(printed(), "  top\r\n  \r\n  \r\n  tail of an import\r\n\f");
}

TEST_F(NotePrintTest, AnEmptyNotePrintsTheFormFeed) {
  // A stored empty text is a note that was found, unlike a missing one. The row loop has nothing
  // to go through, so no margin is written and the form feed is the whole output.
  add_note(1992, 8, 3, "");
  margin("5");
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  EXPECT_EQ(printed(), "\f");
}

TEST_F(NotePrintTest, ADayWithoutANoteSaysSo) {
  add_note(1992, 8, 4, note_rows({"the next day"}));
  std::vector<std::string> rows;
  std::string attrs;
  kbd_idle_set([&] {
    // Every run of the hook adds five rows, so the size checked below also shows that it ran
    // exactly once.
    for (int row = 11; row <= 15; ++row) rows.push_back(screen_testing::row_text(row, 26, 26));
    // Three cells from the window's left edge: the frame first, then two of the text, which differ
    // in foreground colour.
    attrs = screen_testing::row_attrs(12, 26, 3);
  });
  console.idle().key('x');
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  ASSERT_EQ(rows.size(), 5u);
  // The inside is 24 columns wide.
  auto inside = [](std::string text) {
    // 24 columns and the two frame characters make up the 26 columns read by the hook.
    text.resize(24, ' ');
    return "\xB3" + text + "\xB3";
  };
  EXPECT_EQ(rows[1], inside(" Sorry, there is no"));
  EXPECT_EQ(rows[2], inside(" note for this date."));
  EXPECT_EQ(rows[3], inside(" Press any key..."));
  EXPECT_EQ(attrs, "4E 4F 4F");
  EXPECT_EQ(printed(), "");
  // note_print returns before it opens the printer when the day has no note, so the file is not
  // even created.
  EXPECT_FALSE(std::filesystem::exists(printer_file));
  EXPECT_EQ(win_count(), 1);
  EXPECT_TRUE(console.script_empty());
}

TEST_F(NotePrintTest, AbortStopsTheNoteWithoutTheFormFeed) {
  add_note(1992, 8, 3, note_rows({"first", "second", "third"}));
  platform::testing::FakeDevices devices;
  // Has to come before note_print, since printer_open takes its devices from the os when it runs.
  os.use(devices);
  margin("1");
  // Writes: margin, row, line feed for each row; the fifth is "second".
  devices.fail_write_at(5, EIO);
  answer('a');
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  ASSERT_EQ(devices.outputs().size(), 1u);
  // Write 4, the margin of the second row, had already gone when write 5 failed, hence the single
  // blank at the end.
  EXPECT_EQ(devices.outputs()[0].bytes, " first\r\n ");
  // note_print closes the printer after an Abort too.
  EXPECT_TRUE(devices.outputs()[0].closed);
  EXPECT_EQ(shots.size(), 1u);

  // The next run prints the whole note.
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  // The Abort belongs to the job of the first run. The second run opens a new output and a new
  // job, which starts without it.
  EXPECT_EQ(devices.outputs()[1].bytes, " first\r\n second\r\n third\r\n\f");
}

TEST_F(NotePrintTest, AFullDeviceAsksAndRetryGoesOn) {
  add_note(1992, 8, 3, note_rows({"x"}));
  // Every write to /dev/full fails for want of space, so the Retry fails as well and the question
  // comes a second time, to be ended by Abort.
  environment.set("PLANIFEX_LPT1", "/dev/full");
  answer('r');
  answer('A');
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  EXPECT_EQ(shots.size(), 2u);
  EXPECT_TRUE(shot_shows(0, " Printer error "));
}

TEST_F(NotePrintTest, APrinterThatCannotBeOpenedPrintsNothingAndSaysNothing) {
  add_note(1992, 8, 3, note_rows({"x"}));
  // With no printer to open, printer_open gives a job that is not open. note_print then skips the
  // rows and still returns normally.
  settings.set_text(param::notes_printer_port, "LPT3");
  EXPECT_TRUE(note_print(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_TRUE(shots.empty());
  EXPECT_FALSE(std::filesystem::exists(printer_file));
  EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
}

}  // namespace
