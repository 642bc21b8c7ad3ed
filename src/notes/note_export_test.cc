// Export on the scripted console and real files: the file name prompt and
// its help, the file written under the name as typed (never a command), ESC,
// a day without a note, the range walk's files and where it leaves the
// highlight and the window that ends it, a leading "~/", a file that cannot
// be created (the window naming it and why), a read-only file system and a
// full disk (Abort and Retry), and the end of the program when the database
// does not open.
#include "notes/note_export.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "disk/disk_error.h"
#include "help/help.h"
#include "notes/notes_testing.h"
#include "notes/range_output.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "records/records_testing.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using platform::testing::file_text;
using notes_testing::row;

// The rows of a shot, each ended by a line feed, trailing blanks cut.
std::string shot_rows(const notes_testing::Shot& shot) {
  std::string rows;
  for (int r = 0; r < 25; ++r) {
    std::string text = shot.text(r);
    // For a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    rows += text + "\n";
  }
  return rows;
}

// Tests type relative names and look for the results in directory, so they rely on it being the
// current directory. The database's own files are left out of files(), so an empty set means that
// no export file was made.
class NoteExportTest : public notes_testing::ServicesTest {
 protected:
  // The names of the files in the directory besides the database's.
  std::set<std::string> files() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      const std::string name = entry.path().filename().string();
      if (name != "PLANIFEX.DB" && name != "PLANIFEX.IDX" && name != "PLANIFEX.ID")
        names.insert(name);
    }
    return names;
  }
};

// The first row's leading blanks are not in the file, while the empty middle row stays as an empty
// line. The prompt must also leave nothing behind: the cells, the window count and the help
// category are compared with those before it.
TEST_F(NoteExportTest, TheNoteGoesToTheFileNamed) {
  add_note(1992, 3, 5, row("  Dentist at ten") + row("") + row("Bring the forms"));
  const auto before = screen_testing::screen_cells();
  // Each idle() in a script gives one entry in shots; placed before the name, it catches the
  // prompt while the input is still empty.
  console.idle().text("note.txt").key(keys::Enter);
  EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(11, 20, 34), "Please enter the target file name:");
  // The window spans rows 10 to 13 with its border on the outer two, so the question is on row 11
  // and the input on row 12.
  EXPECT_EQ(shots[0].cursor_row, 12);
  EXPECT_EQ(shots[0].help_category, 20);
  EXPECT_EQ(file_text(directory / "note.txt"), "Dentist at ten\n\nBring the forms\n");
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(help::current_category(), 1);
}

// The name is typed in full before ESC, so a file would appear if the typed text were used in
// spite of the key.
TEST_F(NoteExportTest, EscWritesNothing) {
  add_note(1992, 3, 5, row("text"));
  console.text("note.txt").key(keys::Esc);
  EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(win_count(), 1);
}

TEST_F(NoteExportTest, ADayWithoutANoteIsToldAndNoFileIsMade) {
  // The name is asked before the missing note is noticed, so the script answers the prompt first;
  // the Space then closes the message.
  console.text("note.txt").key(keys::Enter).idle().key(keys::Space);
  EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(12, 27, 19), " Sorry, there is no");
  EXPECT_TRUE(files().empty());
}

// Two of the names hold a pipe mark and a command substitution. Each must become a file of exactly
// that name, and the file "pwned", which a shell would make from either, must not exist.
TEST_F(NoteExportTest, TheNameIsAPathAsTypedAndNeverACommand) {
  add_note(1992, 3, 5, row("text"));
  fs::create_directory(directory / "sub");
  // clang-format off
  const struct Case {
    std::string typed;
    fs::path written;
  } cases[] = {
      {"sub/a.txt",          directory / "sub" / "a.txt"},
      {"|touch pwned",       directory / "|touch pwned"},
      {"$(touch pwned).txt", directory / "$(touch pwned).txt"},
      {"Caf\x82.txt",        directory / "Caf\u00E9.txt"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The cast keeps the byte 0x82 from turning into a negative number where char is signed.
    for (const char ch : c.typed) console.key(keys::typed(static_cast<unsigned char>(ch)));
    console.key(keys::Enter);
    EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
    EXPECT_EQ(file_text(c.written), "text\n") << c.typed;
  }
  EXPECT_FALSE(fs::exists(directory / "pwned"));
}

// The notes of 29 February and 8 March lie one day outside the range on either side, so a walk
// that starts a day early or ends a day late would write a third file.
TEST_F(NoteExportTest, ARangeWritesAFileForEachDayThatHasANote) {
  add_note(1992, 2, 29, row("before the range"));
  add_note(1992, 3, 3, row("third"));
  add_note(1992, 3, 5, row("fifth") + row("  second row"));
  add_note(1992, 3, 8, row("after the range"));
  // Set to a value other than 0, so that the check below shows that the walk cleared it.
  loop.range_mode = 1;
  console.idle().key(keys::Space);
  EXPECT_TRUE(
      range_export_or_print(kRangeExport, {1992, 3, 1}, {1992, 3, 7}, highlighted, loop, settings));
  // The walk ends with a window that says what it wrote, and where.
  ASSERT_EQ(shots.size(), 1u);
  const std::string where = fs::current_path().string();
  EXPECT_NE(shot_rows(shots[0]).find("\xBA Export: 2 files written in "), std::string::npos)
      << shot_rows(shots[0]);
  // The border character before the directory and the blank after it show that the row holds the
  // whole path, with nothing in front of it.
  EXPECT_NE(shot_rows(shots[0]).find("\xBA " + where + " "), std::string::npos)
      << shot_rows(shots[0]);
  // Behind the window the month shows the highlight on the range's last day
  // and the title lines without " Please Wait ".
  const GridCell& last = grid_cells()[day_cell(7)];
  EXPECT_EQ(shots[0].attrs(last.row, last.col, 10),
            notes_testing::attrs_all(settings.highlight_colour(), 10));
  EXPECT_EQ(shots[0].text(0, 29, 13), "PLANIFEX V1.4");
  EXPECT_EQ(shots[0].text(1, 22, 36), "ESC = Menu  ENTER = Notes  F1 = Help");
  // The names are month, day and year: 3 March 1992 gives 03031992.EXP.
  EXPECT_EQ(files(), (std::set<std::string>{"03031992.EXP", "03051992.EXP"}));
  EXPECT_EQ(file_text(directory / "03031992.EXP"), "third\n");
  EXPECT_EQ(file_text(directory / "03051992.EXP"), "fifth\nsecond row\n");
  EXPECT_EQ(loop.range_mode, 0);
  // The highlight is left on the range's last day.
  EXPECT_EQ(highlighted, (CalendarDate{1992, 3, 7}));
  EXPECT_EQ(month_state().saved_cell, day_cell(7));
  EXPECT_TRUE(console.script_empty());
}

// The highlight ends on 7 March although that date is given first: the two dates are swapped
// before the walk, and the later one counts as the last.
TEST_F(NoteExportTest, ARangeGivenBackwardsIsWalkedFromTheEarlierDay) {
  add_note(1992, 3, 3, row("third"));
  add_note(1992, 3, 5, row("fifth"));
  console.idle().key(keys::Space);
  EXPECT_TRUE(
      range_export_or_print(kRangeExport, {1992, 3, 7}, {1992, 3, 1}, highlighted, loop, settings));
  EXPECT_EQ(files(), (std::set<std::string>{"03031992.EXP", "03051992.EXP"}));
  EXPECT_EQ(highlighted, (CalendarDate{1992, 3, 7}));
}

// The walk from 30 December to 2 January passes the turn of the year, so the second file's name
// must carry 1993.
TEST_F(NoteExportTest, ARangeInAnotherMonthLeavesThatMonthShown) {
  add_note(1992, 12, 31, row("new year's eve"));
  add_note(1993, 1, 1, row("new year"));
  console.idle().key(keys::Space);
  EXPECT_TRUE(range_export_or_print(kRangeExport, {1992, 12, 30}, {1993, 1, 2}, highlighted, loop,
                                    settings));
  EXPECT_EQ(files(), (std::set<std::string>{"12311992.EXP", "01011993.EXP"}));
  EXPECT_EQ(highlighted, (CalendarDate{1993, 1, 2}));
  EXPECT_TRUE(screen_testing::screen_contains("January 1993"));
  // The cell of day 2 is January's, so this fails if the grid still holds December.
  EXPECT_EQ(month_state().saved_cell, day_cell(2));
}

TEST_F(NoteExportTest, ARangeToPrintPrintsEveryNoteInItAndWritesNoExportFiles) {
  platform::testing::FakeEnvironment environment;
  // The printer's output goes to this file, where the bytes sent can be compared.
  environment.set("PLANIFEX_LPT1", (directory / "printer.out").string());
  platform::ScopedOs os;
  os.use(environment);
  settings.set_text(param::notes_printer_margin, "3");
  add_note(1992, 3, 3, row("third") + row("  indented"));
  add_note(1992, 3, 5, row("fifth"));
  add_note(1992, 3, 9, row("after the range"));
  // No keys are scripted, since a printed range ends without the summary window that waits for
  // one.
  EXPECT_TRUE(
      range_export_or_print(kRangePrint, {1992, 3, 1}, {1992, 3, 7}, highlighted, loop, settings));
  EXPECT_EQ(files(), std::set<std::string>{"printer.out"});
  // Each note: its rows without their blanks after the margin, each line
  // ended by CR LF, then a form feed.
  EXPECT_EQ(file_text(directory / "printer.out"), "   third\r\n   indented\r\n\f   fifth\r\n\f");
  EXPECT_EQ(highlighted, (CalendarDate{1992, 3, 7}));
}

// The disk error window's title in a shot, if it shows one.
std::string disk_error_shown(const notes_testing::Shot& shot) {
  // Row 10 is the window's top border, with the title set between double bars.
  const std::string top = shot.text(10);
  const std::size_t at = top.find(" error on ");
  if (at == std::string::npos) return {};
  // The title runs from after the nearest bar on the left to before the next one on the right, so
  // its leading blank is kept. Without a bar on the left npos + 1 gives column 0; without one on
  // the right the rest of the row is taken.
  const std::size_t start = top.rfind('\xCD', at) + 1;
  const std::size_t end = top.find('\xCD', at);
  return top.substr(start, end - start);
}

// The cases are a missing directory given in full, a refused file, and a missing directory given
// relative to the current one. For the last the window must show the full path, not the name as
// typed.
TEST_F(NoteExportTest, AFileThatCannotBeCreatedIsNamedWithTheReason) {
  add_note(1992, 3, 5, row("text"));
  fs::create_directory(directory / "locked");
  const std::string locked = (directory / "locked" / "x.txt").string();
  platform::FaultyFileSystem faulty;
  platform::ScopedOs os;
  os.use(faulty);
  // The refusal comes from the substituted file system, so the result does not depend on the
  // rights of the user who runs the test.
  faulty.refuse(locked, EACCES);
  const struct Case {
    std::string typed;
    std::string path_row;  // the window's second row
    std::string reason_row;
  } cases[] = {
      {"/nonexist/x.txt", "/nonexist/x.txt", "no such file or directory."},
      {locked, locked, "permission denied."},
      {"nowhere/x.txt", (fs::current_path() / "nowhere" / "x.txt").string(),
       "no such file or directory."},
  };
  for (const Case& c : cases) {
    // Shots add up over the cases; clearing them makes shots[0] belong to the case at hand.
    shots.clear();
    const auto before = screen_testing::screen_cells();
    console.text(c.typed).key(keys::Enter).idle().key(keys::Space);
    EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
    EXPECT_TRUE(console.script_empty()) << c.typed;
    ASSERT_EQ(shots.size(), 1u) << c.typed;
    const std::string rows = shot_rows(shots[0]);
    EXPECT_NE(rows.find("The file could not be written:"), std::string::npos) << rows;
    EXPECT_NE(rows.find("\xBA " + c.path_row + " "), std::string::npos) << rows;
    EXPECT_NE(rows.find(c.reason_row), std::string::npos) << rows;
    // Compared without a month refresh: after a refusal the command itself has put the title lines
    // back.
    EXPECT_EQ(screen_testing::screen_cells(), before) << c.typed;
    EXPECT_EQ(win_count(), 1);
  }
  // Only the directory the test made is there, so no refused name left a file behind.
  EXPECT_TRUE(files() == (std::set<std::string>{"locked"}));
}

// Only a tilde at the start stands for HOME; in "a~/b.txt" it is an ordinary character of a
// directory's name.
TEST_F(NoteExportTest, ALeadingTildeIsTheHomeDirectory) {
  add_note(1992, 3, 5, row("text"));
  fs::create_directory(directory / "home");
  platform::testing::FakeEnvironment environment({{"HOME", (directory / "home").string()}});
  platform::ScopedOs os;
  os.use(environment);
  const std::pair<std::string, fs::path> cases[] = {
      {"~/jan5.txt", directory / "home" / "jan5.txt"},
      {"a~/b.txt", directory / "a~" / "b.txt"},
  };
  // The directory has to exist before the export, which refuses a path through a missing one.
  fs::create_directory(directory / "a~");
  for (const auto& [typed, written] : cases) {
    console.text(typed).key(keys::Enter);
    EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
    EXPECT_EQ(file_text(written), "text\n") << typed;
  }
  // Without the expansion the text would have been aimed at a directory literally called "~".
  EXPECT_FALSE(fs::exists(directory / "~"));
}

// Both days' files are refused, but the script answers just two windows: the refusal of 3 March
// and the summary. A walk that went on to 5 March would show a third.
TEST_F(NoteExportTest, ARangeIntoADirectoryThatRefusesStopsAtTheFirstFile) {
  add_note(1992, 3, 3, row("third"));
  add_note(1992, 3, 5, row("fifth"));
  platform::FaultyFileSystem faulty;
  platform::ScopedOs os;
  os.use(faulty);
  faulty.refuse("03031992.EXP", EACCES);
  faulty.refuse("03051992.EXP", EACCES);
  console.idle().key(keys::Space).idle().key(keys::Space);
  EXPECT_TRUE(
      range_export_or_print(kRangeExport, {1992, 3, 1}, {1992, 3, 7}, highlighted, loop, settings));
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NE(shot_rows(shots[0]).find((fs::current_path() / "03031992.EXP").string()),
            std::string::npos)
      << shot_rows(shots[0]);
  // The summary comes even after a stop, and a count of 0 takes the plural, as only 1 is written
  // "1 file".
  EXPECT_NE(shot_rows(shots[1]).find("Export: 0 files written in"), std::string::npos)
      << shot_rows(shots[1]);
  EXPECT_TRUE(files().empty());
}

// A read-only file system leads to the Abort or Retry window, not to the one that names a refused
// file.
TEST_F(NoteExportTest, AReadOnlyFileSystemAsksAbortOrRetryAndAbortWritesNothing) {
  add_note(1992, 3, 5, row("text"));
  platform::FaultyFileSystem faulty;
  platform::ScopedOs os;
  os.use(faulty);
  // The refusal stays in force, so the R meets the same error and a second window, and only the A
  // ends the command.
  faulty.refuse("note.txt", EROFS);
  const auto before = screen_testing::screen_cells();
  console.text("note.txt")
      .key(keys::Enter)
      .idle()
      .key(keys::typed('r'))
      .idle()
      .key(keys::typed('a'));
  EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(shots.size(), 2u);
  // The name was typed without a directory, so the title names the current one.
  const std::string title = disk_error_title(kDosWriteProtect, fs::current_path().string());
  EXPECT_EQ(disk_error_shown(shots[0]), title);
  EXPECT_EQ(disk_error_shown(shots[1]), title);
  EXPECT_EQ(shots[0].text(12, 26, 23), " Abort or Retry? (A/R) ");
  EXPECT_TRUE(files().empty());
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(help::current_category(), 1);
}

// One write fails and one R is scripted, so the retry has to succeed without asking again.
TEST_F(NoteExportTest, AWriteThatFailsIsMadeAgainOnRetry) {
  add_note(1992, 3, 5, row("first") + row("second"));
  platform::FaultyFileSystem faulty;
  platform::ScopedOs os;
  os.use(faulty);
  faulty.fail_write_at(1);
  console.text("note.txt").key(keys::Enter).idle().key(keys::typed('R'));
  EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(disk_error_shown(shots[0]),
            disk_error_title(kDosWriteFault, fs::current_path().string()));
  // Each row is there once: the retry neither loses the part before the failure nor writes it
  // twice.
  EXPECT_EQ(file_text(directory / "note.txt"), "first\nsecond\n");
}

// On Linux /dev/full can be opened but fails each write for want of space, so this error comes
// from the real file system and not from a substituted one.
TEST_F(NoteExportTest, AFullDiskIsAWriteFault) {
  add_note(1992, 3, 5, row("text"));
  const auto before = screen_testing::screen_cells();
  console.text("/dev/full").key(keys::Enter).idle().key(keys::typed('a'));
  EXPECT_TRUE(notes_export(highlighted, settings, loop.calendar_window));
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  ASSERT_EQ(shots.size(), 1u);
  // The title names the directory of the path that was typed, here /dev, and not the current
  // directory.
  EXPECT_EQ(disk_error_shown(shots[0]), " Write fault error on /dev");
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);
}

TEST_F(NoteExportTest, TheProgramEndsWhenTheDatabaseDoesNotOpen) {
  // Both files are removed so that opening the store fails. No name is scripted, because the
  // export opens the store before it asks for one.
  fs::remove(directory / "PLANIFEX.DB");
  fs::remove(directory / "PLANIFEX.IDX");
  // The statement runs in a child process, so its exit with status 1 does not end the test
  // program. Standard output is redirected inside the child, and the parent reads the file
  // afterwards.
  EXPECT_EXIT(
      {
        std::freopen("stdout.txt", "w", stdout);
        records_testing::end_as_main(notes_export(highlighted, settings, loop.calendar_window));
      },
      ::testing::ExitedWithCode(1), "");
  // The message starts with a line feed and names the module, which comes from the use passed when
  // the store is opened for export.
  EXPECT_EQ(file_text(directory / "stdout.txt"), "\nError reopening database in module EXPORT");
}

}  // namespace
