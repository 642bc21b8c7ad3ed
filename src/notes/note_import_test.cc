// Import: the rows a file's lines make and the length limit; the command on
// the scripted console and real files (the prompt and its help, the
// overwrite question, a file that does not open, a text too long, an empty
// file, CR LF and Ctrl-Z, a failed store that keeps the old note, a read
// that fails with Abort and Retry); and a note exported and imported again.
#include "notes/note_import.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "disk/disk_error.h"
#include "help/help.h"
#include "notes/notes_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "print/note_output.h"
#include "records/records_testing.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using platform::testing::bytes_of;
using platform::testing::file_text;
using notes_testing::row;

// Decodes the bytes as the import does, then lays them out in rows. An empty optional means the
// text would be longer than the limit, which is not the same as an empty text.
std::optional<std::string> rows_of(const std::string& file, std::size_t limit = kImportTextLimit) {
  return note_text_from_lines(platform::text_file_decode(bytes_of(file)), limit);
}

// A row is 74 characters. A line that ends is filled with blanks to a full row, and a longer one
// runs on: 80 characters give one full row and a second with 6 characters and 68 blanks. A line of
// exactly 74 adds no blank row after it, and a last line without a line feed stays unfilled.
TEST(NoteTextFromLinesTest, EveryLineStartsARow) {
  const std::string eighty(80, 'x');
  // clang-format off
  const struct Case {
    const char* name;
    std::string file;
    std::string text;
  } cases[] = {
      {"lines",                "one\ntwo\n",       row("one") + row("two")},
      {"an 80-character line", eighty + "\nnext\n", eighty.substr(0, 74) + row(eighty.substr(74)) + row("next")},
      {"a line of 74",         std::string(74, 'y') + "\nnext\n", std::string(74, 'y') + row("next")},
      {"empty lines",          "\n\nthird\n",      row("") + row("") + row("third")},
      {"no final line feed",   "one\ntwo",         row("one") + "two"},
      {"a long last line",     "one\n" + eighty,   row("one") + eighty},
      {"a tab is one blank",   "a\tb\n",           row("a b")},
      {"an empty file",        "",                 ""},
      {"CR LF and Ctrl-Z",     "one\r\ntwo\r\n\x1Athree\r\n", row("one") + row("two")},
  };
  // clang-format on
  for (const Case& c : cases) {
    const auto text = rows_of(c.file);
    // Stops here on an empty optional, since the next line dereferences it.
    ASSERT_TRUE(text.has_value()) << c.name;
    EXPECT_EQ(*text, c.text) << c.name;
  }
}

// 160 full rows take 160 * 74 = 11840 characters, which leaves 62 of the 11902. A 161st line
// ending in a line feed is filled to 74 and makes 11914, so even a single character is too much
// there. Without the line feed it counts as it stands: 62 just fit, 63 make 11903.
TEST(NoteTextFromLinesTest, TheTextHoldsAtMost11902Characters) {
  std::string full_rows;
  for (int i = 0; i < 160; ++i) full_rows += std::string(74, 'r') + "\n";
  // clang-format off
  const struct Case {
    const char* name;
    std::string file;
    bool fits;
  } cases[] = {
      {"160 full rows",                    full_rows,                                true},
      {"a 161st line that is filled",      full_rows + "x\n",                        false},
      {"a 161st line of 62, not filled",   full_rows + std::string(62, 'x'),         true},
      {"a 161st line of 63, not filled",   full_rows + std::string(63, 'x'),         false},
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(rows_of(c.file).has_value(), c.fits) << c.name;
  // The longest text accepted fills the limit exactly, so the limit itself is still allowed.
  EXPECT_EQ(rows_of(full_rows + std::string(62, 'x'))->size(), kImportTextLimit);
}

// Runs the command against a scripted console and files in the test's own directory. The keys have
// to be queued before the command starts, because it takes them from the script while it runs.
class NoteImportTest : public notes_testing::ServicesTest {
 protected:
  // Binary mode keeps CR LF and Ctrl-Z as given. The stream is a temporary, so the file is closed,
  // and its bytes written out, before the command opens it.
  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory / name, std::ios::binary) << bytes;
  }
  // Imports the file into the current day (March 5, 1992), answering the
  // overwrite question with the keys given, if any (0 for an idle step).
  void import(const std::string& name, std::initializer_list<std::uint16_t> answer = {}) {
    console.text(name).key(keys::Enter);
    // A 0 takes no key from the user's side: it is the idle step at which the console records a
    // shot of the screen.
    for (const std::uint16_t key : answer) key == 0 ? console.idle() : console.key(key);
    EXPECT_TRUE(note_import(highlighted));
    // A key left over would mean that the command asked fewer questions than the test expects.
    EXPECT_TRUE(console.script_empty());
  }
  // Reads March 5 whatever day is highlighted, so a test that moves the highlight has to call
  // stored_note itself.
  std::optional<std::string> stored() const { return stored_note(1992, 3, 5); }
  // The flags are indexed one higher than the grid cells, hence the + 1.
  static bool marked() { return month_state().note_flags[day_cell(5) + 1] == 1; }
};

TEST_F(NoteImportTest, AFileBecomesTheNoteOfADayWithoutOne) {
  // The literal is split after \x1A because a hex escape takes in all the hex digits that follow:
  // the "af" of "after" would otherwise become part of it.
  write("in.txt",
        "Dentist at ten\r\n\r\n  Bring the forms\r\n\x1A"
        "after the end\r\n");
  // Queued ahead of the name, so the shot shows the prompt before anything is typed.
  console.idle();
  import("in.txt");
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(11, 20, 33), "Please enter the ASCII file name:");
  EXPECT_EQ(shots[0].help_category, 7);
  // The empty line keeps its row and the leading blanks stay, while CR LF leaves no trace and the
  // text after Ctrl-Z is dropped.
  EXPECT_EQ(stored(), row("Dentist at ten") + row("") + row("  Bring the forms"));
  EXPECT_TRUE(marked());
  EXPECT_TRUE(month_screen_refresh(month_view()));  // as the main loop does after the command
  const GridCell& cell = grid_cells()[day_cell(5)];
  // The note's mark sits two rows below and one column right of the cell's corner. It is the
  // character 0x0D itself, written to the screen as a glyph and not as a carriage return.
  EXPECT_EQ(screen_testing::char_at(cell.row + 2, cell.col + 1), 0x0D);
  EXPECT_EQ(screen_testing::attr_at(cell.row + 2, cell.col + 1), 0x7E);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(help::current_category(), 1);
}

TEST_F(NoteImportTest, TheOverwriteQuestionKeepsOrReplacesTheNote) {
  write("in.txt", "new text\n");
  add_note(1992, 3, 5, row("old text"));
  // Other keys than Y and N ask again.
  import("in.txt", {keys::typed('x'), keys::Enter, 0, keys::typed('n')});
  // The shot comes after two refused keys, so it also shows that the question is still standing.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(11, 21, 34), "There is already a note for today.");
  EXPECT_EQ(shots[0].text(12, 21, 22), "Overwrite it (Y or N) ");
  EXPECT_EQ(stored(), row("old text"));
  import("in.txt", {keys::Esc});
  // Esc at the question counts as N.
  EXPECT_EQ(stored(), row("old text"));
  import("in.txt", {keys::typed('y')});
  EXPECT_EQ(stored(), row("new text"));
  EXPECT_EQ(win_count(), 1);
}

TEST_F(NoteImportTest, ATooLongFileLeavesTheOldNote) {
  std::string file;
  // The file has just 1000 bytes, but each line becomes a full row: 200 * 74 = 14800 characters,
  // over the limit of 11902. The filled length decides, not the file's size.
  for (int i = 0; i < 200; ++i) file += "line\n";
  write("long.txt", file);
  add_note(1992, 3, 5, row("old text"));
  // The overwrite question is answered before the length is reported, so the old note has to
  // survive a Y as well.
  console.text("long.txt").key(keys::Enter).key(keys::typed('Y')).idle().key(keys::Enter);
  EXPECT_TRUE(note_import(highlighted));
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(11, 21, 27), "Not enough memory for file.");
  EXPECT_EQ(shots[0].text(12, 21, 14), "Press ENTER...");
  EXPECT_EQ(stored(), row("old text"));
  EXPECT_EQ(win_count(), 1);
}

TEST_F(NoteImportTest, AVeryLargeFileIsTooLongWithoutBeingReadWhole) {
  write("large.txt", std::string(1 << 20, 'z'));
  // The day has no note, so no overwrite question comes between the name and the message.
  console.text("large.txt").key(keys::Enter).idle().key(keys::Enter);
  EXPECT_TRUE(note_import(highlighted));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].text(11, 21, 27), "Not enough memory for file.");
  EXPECT_FALSE(stored().has_value());
}

// However long the file, its text ends at its first Ctrl-Z: what follows,
// beyond any read limit, is never text and never makes it too long.
TEST_F(NoteImportTest, ALongFileWhoseTextEndsAtACtrlZEarlyOnIsImported) {
  std::string lines;
  while (lines.size() < (1 << 20)) lines += "a line after the end of the text\r\n";
  const struct {
    const char* name;
    std::string file;
    std::string note;
  } cases[] = {
      {"two lines", "Dentist at ten\r\n  Bring the forms\r\n\x1A" + lines,
       row("Dentist at ten") + row("  Bring the forms")},
      {"a last line not ended", "No line end\x1A" + std::string(1 << 20, 'z'), "No line end"},
      {"Ctrl-Z after 11,000 characters",
       std::string(11000, 'x') + "\x1A" + std::string(100000, 'y') + "\x1A",
       std::string(11000, 'x')},
  };
  // Gives the first case a note to overwrite. Each later case overwrites the one before it, so the
  // same Y answers every round.
  add_note(1992, 3, 5, row("old text"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write("long.txt", c.file);
    import("long.txt", {keys::typed('y')});
    // The 11,000 characters are stored without filling, because their line ends at the Ctrl-Z and
    // not at a line feed.
    EXPECT_EQ(stored(), c.note);
    EXPECT_TRUE(marked());
  }
}

TEST_F(NoteImportTest, AFileThatDoesNotOpenIsNamedInAWindow) {
  // A directory exists under its name but cannot be read as a file, and is reported like a missing
  // one.
  fs::create_directory(directory / "folder");
  for (const std::string name : {"missing.txt", "folder"}) {
    shots.clear();
    console.text(name).key(keys::Enter).idle().key(keys::Enter);
    EXPECT_TRUE(note_import(highlighted));
    EXPECT_TRUE(console.script_empty());
    ASSERT_EQ(shots.size(), 1u) << name;
    // The window is the name's length + 18 wide, centred on column 40.
    const int left = 40 - (static_cast<int>(name.size()) + 18) / 2;
    // For "folder" the width is 6 + 18 = 24 and the left edge 40 - 12 = 28, so the text starts in
    // column 29. "Could not open " itself is 15 characters.
    EXPECT_EQ(shots[0].text(11, left + 1, 15 + static_cast<int>(name.size())),
              "Could not open " + name);
    EXPECT_EQ(shots[0].text(12, left + 1, 14), "Press ENTER...");
    EXPECT_EQ(shots[0].text(10, left, 1), "\xC9");
    EXPECT_EQ(shots[0].text(10, left + static_cast<int>(name.size()) + 17, 1), "\xBB");
  }
  EXPECT_FALSE(stored().has_value());
  EXPECT_EQ(win_count(), 1);
}

TEST_F(NoteImportTest, EscAtThePromptImportsNothing) {
  write("in.txt", "text\n");
  const auto before = screen_testing::screen_cells();
  // The name is already typed when Esc comes, and the file exists, so it is Esc alone that
  // prevents the import.
  console.text("in.txt").key(keys::Esc);
  EXPECT_TRUE(note_import(highlighted));
  EXPECT_FALSE(stored().has_value());
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(NoteImportTest, AFileWithoutTextIsReportedAndStoresNothing) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string lines;
  while (lines.size() < (1 << 20)) lines += "a line after the end of the text\r\n";
  const Case cases[] = {
      {"an empty file", ""},
      {"blank lines", "\r\n   \r\n\t\n"},
      {"text only after Ctrl-Z", "\x1A" "after the end\n"},
      {"a file longer than the read limit with Ctrl-Z first", "\x1A" + lines},
  };
  // No case stores anything, so the day stays without a note and no round meets the overwrite
  // question.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shots.clear();
    write("empty.txt", c.bytes);
    console.text("empty.txt").key(keys::Enter).idle().key(keys::Enter);
    EXPECT_TRUE(note_import(highlighted));
    EXPECT_TRUE(console.script_empty());
    ASSERT_EQ(shots.size(), 1u);
    // The window is the name's length + 22 wide, centred on column 40.
    EXPECT_EQ(shots[0].text(10, 25, 1), "\xC9");
    // "empty.txt" has 9 characters: the window is 31 wide, from column 40 - 15 = 25 to column 55,
    // and the text of 20 + 9 characters starts in column 26.
    EXPECT_EQ(shots[0].text(11, 26, 29), "There is no text in empty.txt");
    EXPECT_EQ(shots[0].text(12, 26, 14), "Press ENTER...");
    EXPECT_EQ(shots[0].text(10, 55, 1), "\xBB");
    EXPECT_FALSE(stored().has_value());
    EXPECT_FALSE(marked());
    EXPECT_EQ(win_count(), 1);
  }
  // A day's note stays as it was.
  add_note(1992, 3, 5, row("old text"));
  // The file is still the last case's, with Ctrl-Z first. Answering Y does not clear the old note
  // when there is no text to replace it.
  console.text("empty.txt").key(keys::Enter).key(keys::typed('y')).idle().key(keys::Enter);
  EXPECT_TRUE(note_import(highlighted));
  EXPECT_TRUE(console.script_empty());
  EXPECT_EQ(stored(), row("old text"));
}

TEST_F(NoteImportTest, AFileInCodePage437IsTakenAsItStands) {
  // 0x82 cannot start a character in UTF-8, so these bytes are not valid UTF-8 and are stored
  // unchanged.
  write("dos.txt", "Caf\x82 \xC9\xCD\xBB\r\n");
  import("dos.txt");
  EXPECT_EQ(stored(), row("Caf\x82 \xC9\xCD\xBB"));
}

TEST_F(NoteImportTest, ANoteExportedAndImportedAgainIsTheSameNote) {
  // UTF-8 written by hand: box drawing and accented letters.
  write("hand.txt",
        "\u2554\u2550\u2550\u2557 Caf\u00E9 na\u00EFve \u00FCber\n\u2502 \u00BD \u2502\n");
  import("hand.txt");
  // Each UTF-8 character becomes one byte of code page 437, so the columns line up with the
  // characters. The literal is split after \x81 because "be" would be read as further hex digits.
  const std::string imported = row("\xC9\xCD\xCD\xBB Caf\x82 na\x8Bve \x81"
                                   "ber") +
                               row("\xB3 \xAB \xB3");
  ASSERT_EQ(stored(), imported);
  EXPECT_TRUE(
      note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "back.txt"));
  // Equal bytes mean that the export leaves out the blanks that fill the rows.
  EXPECT_EQ(file_text(directory / "back.txt"), file_text(directory / "hand.txt"));
  // Every code of the page (the tab's 0x09 and the line ends' 0x0A, 0x0D
  // among them), over full rows, a blank row and a shorter row.
  std::string codes;
  // Code 0 is left out. 0x1A is included, although as a plain byte it would end the text on
  // import, so the note comes back whole only if the export writes it in another form.
  for (int code = 1; code < 256; ++code) codes += static_cast<char>(code);
  // The 255 codes make three full rows of 74 and a last one of 33, filled with blanks.
  const std::string note = row(codes.substr(0, 74)) + row(codes.substr(74, 74)) + row("") +
                           row(codes.substr(148, 74)) + row(codes.substr(222));
  add_note(1992, 3, 6, note);
  highlighted = {1992, 3, 6};
  EXPECT_TRUE(
      note_output(kNoteOutputExport, highlighted, settings, loop.calendar_window, "codes.txt"));
  // A day without a note, so the import asks nothing and cannot pass by finding the exported note
  // in place.
  highlighted = {1992, 3, 7};
  import("codes.txt");
  EXPECT_EQ(stored_note(1992, 3, 7), note);
}

TEST_F(NoteImportTest, AStoreThatFailsKeepsTheOldNoteAndSaysSo) {
  write("in.txt", "new text\n");
  add_note(1992, 3, 5, row("old text"));
  // The database is shut down before its file system is exchanged, so that the command opens it
  // through the failing one.
  db_shutdown();
  platform::FaultyFileSystem failing;
  failing.fail_writes_after(0);
  db::set_file_system(&failing);
  console.text("in.txt").key(keys::Enter).key(keys::typed('y')).idle().key(keys::Enter);
  EXPECT_TRUE(note_import(highlighted));
  // Shut down again before the real file system returns. The failing one is a local object, so the
  // database must have let go of it before the test ends, and stored() below has to read the real
  // files.
  db_shutdown();
  db::set_file_system(nullptr);
  EXPECT_TRUE(console.script_empty());
  ASSERT_EQ(shots.size(), 1u);
  bool error_shown = false;
  // The error window is looked for on all 25 rows, so the test does not depend on its position.
  for (int r = 0; r < 25; ++r) {
    error_shown = error_shown || shots[0].text(r).find("[ Error ]") != std::string::npos;
  }
  EXPECT_TRUE(error_shown);
  EXPECT_EQ(stored(), row("old text"));
  EXPECT_FALSE(marked());
}

TEST_F(NoteImportTest, AReadThatFailsAsksAbortOrRetryAndAbortStoresNothing) {
  write("in.txt", "new text\n");
  add_note(1992, 3, 5, row("old text"));
  platform::FaultyFileSystem faulty;
  platform::ScopedOs os;
  os.use(faulty);
  const auto before = screen_testing::screen_cells();
  // Arms a single failure: the same setting in the second half lets the retry succeed.
  faulty.fail_read_at(1);
  import("in.txt", {keys::typed('y'), 0, keys::typed('a')});
  ASSERT_EQ(shots.size(), 1u);
  const std::string title = disk_error_title(kDosReadFault, fs::current_path().string());
  EXPECT_NE(shots[0].text(10).find(title), std::string::npos) << shots[0].text(10);
  EXPECT_EQ(shots[0].text(12, 26, 23), " Abort or Retry? (A/R) ");
  EXPECT_EQ(stored(), row("old text"));
  // After Abort no further message follows, and the windows opened on the way are gone.
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);

  shots.clear();
  faulty.fail_read_at(1);
  import("in.txt", {keys::typed('y'), 0, keys::typed('r')});
  EXPECT_EQ(shots.size(), 1u);
  EXPECT_EQ(stored(), row("new text"));
}

TEST_F(NoteImportTest, AFileOnAMediumThatIsGoneAsksAndAbortSaysNothingMore) {
  write("in.txt", "new text\n");
  platform::FaultyFileSystem faulty;
  platform::ScopedOs os;
  os.use(faulty);
  // A missing medium is answered with the Abort or Retry window, unlike a missing file, which gets
  // the "Could not open" message.
  faulty.refuse("in.txt", ENOMEDIUM);
  import("in.txt", {0, keys::typed('a')});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].text(10).find(" Drive not ready error on "), std::string::npos);
  EXPECT_FALSE(stored().has_value());
  EXPECT_FALSE(screen_testing::screen_contains("Could not open"));
}

TEST_F(NoteImportTest, TheProgramEndsWhenTheDatabaseDoesNotOpen) {
  write("in.txt", "text\n");
  fs::remove(directory / "PLANIFEX.DB");
  fs::remove(directory / "PLANIFEX.IDX");
  // The statement runs in a child process, so the exit and the redirected standard output do not
  // touch the test program. The output goes to a file because the parent can read that afterwards.
  EXPECT_EXIT(
      {
        std::freopen("stdout.txt", "w", stdout);
        console.text("in.txt").key(keys::Enter);
        records_testing::end_as_main(note_import(highlighted));
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(file_text(directory / "stdout.txt"), "\nError reopening database");
}

}  // namespace
