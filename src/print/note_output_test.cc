// note_output in mode 'X' on real database files: the export file's lines,
// an empty note, the window for a day without a note, a file replaced, and
// a file that cannot be written.
#include "print/note_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/calendar_testing.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "records/note_record.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"

namespace {

using calendar_testing::CalendarTest;
using platform::testing::file_text;
namespace keys = platform::keys;

// Pads with resize, which would also cut a text longer than a row, so the text must fit in
// kNoteRowWidth. The stored note has no line breaks: a row ends where its width is used up, and
// row("new") is the three letters and the blanks that fill it.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

class NoteOutputTest : public CalendarTest {
 protected:
  // The base set-up runs first; show_month then puts the calendar on 5 March 1992, the day the
  // tests mean when they pass highlighted.
  void SetUp() override {
    CalendarTest::SetUp();
    show_month({1992, 3, 5});
  }
  // The tests hand note_output the bare name and look for the file here, so they count on a bare
  // name landing in the fixture's directory.
  std::string exported(const std::string& name = "note.txt") { return file_text(directory / name); }
};

TEST(NoteExportTextTest, RowsLoseTheirBlanksAndBecomeLines) {
  // clang-format off
  const struct Case {
    const char* name;
    // The note as stored, in code page 437. The shorter last row is 74 + 5 characters, so the text
    // need not be a whole number of rows.
    std::string text;
    // The expected file text, in which the code page's characters have become Unicode. Bytes 09
    // and 0D come out as the signs that code page shows for them, not as a tab or a line end.
    std::string lines;
  } cases[] = {
      {"rows",               row("first") + row("second"),         "first\nsecond\n"},
      {"indentation goes",   row("   three blanks") + row(" x"),   "three blanks\nx\n"},
      {"a blank row",        row("a") + row("") + row("b"),        "a\n\nb\n"},
      {"a shorter last row", row("full") + "short",                "full\nshort\n"},
      {"a full row",         std::string(74, 'x'),                 std::string(74, 'x') + "\n"},
      {"empty",              "",                                    ""},
      {"code page 437",      row("\xC9\xCD\xBB Caf\x82"),          "\u2554\u2550\u2557 Caf\u00E9\n"},
      {"control codes",      row("\x09 \x0D"),                    "\u25CB \u266A\n"},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(note_export_text(c.text), c.lines) << c.name;
}

TEST_F(NoteOutputTest, ExportWritesTheCurrentDaysNote) {
  add_note(1992, 3, 5, row("  Dentist at 10") + row("") + row("Call Anna   "));
  // A second note in the database shows that the export picks its note by date.
  add_note(1992, 3, 6, row("another day"));
  EXPECT_TRUE(note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "note.txt"));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_EQ(exported(), "Dentist at 10\n\nCall Anna\n");
  EXPECT_TRUE(console.script_empty());
  // The title lines are back, without " Please Wait ".
  EXPECT_FALSE(screen_testing::screen_contains("Please Wait"));
}

TEST_F(NoteOutputTest, AnEmptyNoteGivesAnEmptyFile) {
  add_note(1992, 3, 5, "");
  EXPECT_TRUE(
      note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "note.txt"));
  // Checked before the text, to tell an empty file from no file at all, which is what a day
  // without a note gives.
  ASSERT_TRUE(std::filesystem::exists(directory / "note.txt"));
  EXPECT_EQ(exported(), "");
}

TEST_F(NoteOutputTest, AFileOfTheSameNameIsReplaced) {
  // The stream is a temporary, so the old text is flushed and the file closed before note_output
  // opens it. The old text is longer than "new\n", so overwriting without truncation would leave a
  // tail, and appending would leave all of it.
  std::ofstream(directory / "note.txt") << "an older and longer text\nof two lines\n";
  add_note(1992, 3, 5, row("new"));
  EXPECT_TRUE(
      note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "note.txt"));
  EXPECT_EQ(exported(), "new\n");
}

TEST_F(NoteOutputTest, ADayWithoutANoteIsToldAndWritesNothing) {
  add_note(1992, 3, 6, row("the next day"));
  const auto before = screen_testing::screen_cells();
  bool told = false;
  // The window has to be read while note_output waits for its key, as the screen is expected to be
  // back to its former state afterwards.
  kbd_idle_set([&told] {
    told = screen_testing::row_text(12, 27, 20) == " Sorry, there is no " &&
           screen_testing::row_text(13, 27, 20) == " note for this date." &&
           screen_testing::row_text(14, 27, 17) == " Press any key...";
  });
  console.idle().key(keys::typed('x'));
  EXPECT_TRUE(note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "note.txt"));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  // The hook holds a reference to the local told, so it is taken out before the test ends.
  kbd_idle_set({});
  EXPECT_TRUE(told) << screen_testing::screen_dump();
  EXPECT_TRUE(console.script_empty());
  EXPECT_FALSE(std::filesystem::exists(directory / "note.txt"));
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(NoteOutputTest, AFileThatCannotBeWrittenEndsWithoutAMessage) {
  add_note(1992, 3, 5, row("text"));
  const auto before = screen_testing::screen_cells();
  // The parent directories do not exist, so the file cannot be created. The call still gives true,
  // and no key is scripted because no window is expected to wait for one.
  EXPECT_TRUE(note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "no/such/directory/note.txt"));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_TRUE(console.script_empty());
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

}  // namespace
