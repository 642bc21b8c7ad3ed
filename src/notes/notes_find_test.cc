// The find command on the scripted console and real database files: the
// phrase prompt and its help, the viewer of each hit with its title and
// marked row, the walk in date order over notes only, ESC and the
// abort-find key, the empty phrase, column 73, and the end of the program
// when the database does not open.
#include "notes/notes_find.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "db/database.h"
#include "help/help.h"
#include "notes/notes_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "records/holiday_record.h"
#include "records/phone_record.h"
#include "records/records_testing.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

using notes_testing::attrs_all;
using notes_testing::row;
using notes_testing::Shot;
namespace keys = platform::keys;

// The viewer's text rows are screen rows 4-22, columns 3-76.
constexpr int kTextLeft = 3;
constexpr int kTextWidth = 74;

class NotesFindTest : public notes_testing::ServicesTest {
 protected:
  // Types the phrase and ENTER, then for every viewer expected an idle step
  // (a shot) and its key.
  void find(const std::string& phrase, const std::vector<std::uint16_t>& viewer_keys) {
    console.text(phrase).key(keys::Enter);
    for (const std::uint16_t key : viewer_keys) console.idle().key(key);
    EXPECT_TRUE(notes_find(settings, loop.calendar_window));
    EXPECT_TRUE(console.script_empty());
  }
  // The date in the title of each viewer shown (the title is on screen row 3).
  std::vector<std::string> viewed() const {
    std::vector<std::string> dates;
    for (const Shot& shot : shots) {
      const std::string title = shot.text(3);
      const std::size_t at = title.find("Notes for ");
      if (at == std::string::npos) continue;
      const std::size_t end = title.find(" - ", at);
      dates.push_back(title.substr(at + 10, end - at - 10));
    }
    return dates;
  }
  static std::string text_attrs(const Shot& shot, int screen_row) {
    return shot.attrs(screen_row, kTextLeft, kTextWidth);
  }
  static std::string all(int attr) { return attrs_all(attr, kTextWidth); }
};

TEST_F(NotesFindTest, ALowerCasePhraseFindsCapitalsAndTheViewerMarksTheRow) {
  add_note(1992, 3, 2, row("Dentist at ten"));
  add_note(1992, 3, 5, row("Buy milk") + row("Birthday PARTY at eight") + row("party again"));
  const auto before = screen_testing::screen_cells();
  find("party", {keys::Esc});
  ASSERT_EQ(viewed(), std::vector<std::string>{"March 5, 1992"});
  const Shot& shot = shots[0];
  EXPECT_NE(shot.text(3).find("\x10 Notes for March 5, 1992 - Press ESC to exit, F1 for help \x11"),
            std::string::npos)
      << shot.text(3);
  // The first occurrence's row (the second) is marked, the cursor on it;
  // the second occurrence is not shown again.
  EXPECT_EQ(text_attrs(shot, 5), all(0x3E));
  EXPECT_EQ(text_attrs(shot, 4), all(0x30));
  EXPECT_EQ(text_attrs(shot, 6), all(0x30));
  EXPECT_EQ(shot.cursor_row, 5);
  EXPECT_EQ(shot.cells[3 * 80 + 2] >> 8, 0x16);  // the border colour
  // Afterwards the month is as before, and the main screen's help is current.
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(help::current_category(), 1);
  EXPECT_EQ(help::stack_depth(), 0);
}

TEST_F(NotesFindTest, NotesAreVisitedInDateOrderAndTheAbortKeyStops) {
  add_note(1992, 3, 20, row("tea at five"));
  add_note(1992, 4, 1, row("TEA"));
  add_note(1992, 3, 2, row("Tea with Ann"));
  add_note(1992, 3, 9, row("coffee"));
  add_note(1991, 12, 31, row("tea, again"));
  // Records of other kinds are no notes, whatever their text.
  Database* db = db_open("planifex");
  ASSERT_EQ(db_add(db, nullptr, {"", "", row("Tea Room"), "P", row("Tea Room")}), 1);
  ASSERT_EQ(db_add(db, nullptr, {"", "", "\x03\x05", "F", "\x03\x05Tea day"}), 1);
  db_close(db);
  find("tea", {keys::Esc, keys::Esc, keys::F2});
  EXPECT_EQ(viewed(),
            (std::vector<std::string>{"December 31, 1991", "March 2, 1992", "March 20, 1992"}));
  EXPECT_EQ(win_count(), 1);
}

// Phone entries and holidays sort after the notes in the index the walk
// goes through: they hold the phrase, but the walk ends after the last note
// (every viewer is left with ESC, none is shown for them).
TEST_F(NotesFindTest, TheWalkEndsAfterTheLastNoteWhateverFollowsIt) {
  Database* db = db_open("planifex");
  ASSERT_NE(db, nullptr);
  records::PhoneRecord tea_room;
  tea_room.name = "Tea Room";
  tea_room.address = {"tea street 1", "Teatown", ""};
  tea_room.telephone = "555-0100 tea";
  ASSERT_EQ(db_add(db, nullptr, records::phone_record(tea_room)), 1);
  ASSERT_EQ(db_add(db, nullptr,
                   records::holiday_record(records::variable_holiday(5, 5, 2, "Tea Day", "tea"))),
            1);
  ASSERT_EQ(
      db_add(db, nullptr, records::holiday_record(records::fixed_holiday(12, 16, "Tea Party", ""))),
      1);
  ASSERT_EQ(db_close(db), 1);
  add_note(2099, 12, 31, row("last tea"));
  add_note(1992, 3, 2, row("Tea with Ann"));
  add_note(1992, 3, 9, row("coffee"));
  find("tea", {keys::Esc, keys::Esc});
  EXPECT_EQ(viewed(), (std::vector<std::string>{"March 2, 1992", "December 31, 2099"}));
  EXPECT_EQ(win_count(), 1);
}

TEST_F(NotesFindTest, KeysThatLeaveTheViewerGoOnToTheNextNote) {
  add_note(1992, 3, 2, row("tea"));
  add_note(1992, 3, 3, row("tea"));
  add_note(1992, 3, 4, row("tea"));
  find("tea", {keys::Del, keys::Left, keys::Esc});
  EXPECT_EQ(viewed().size(), 3u);
}

TEST_F(NotesFindTest, AnEmptyPhraseShowsEveryNoteThatHasText) {
  add_note(1992, 3, 2, "");
  add_note(1992, 3, 3, row("   indented"));
  add_note(1992, 3, 4, row("") + row("second row"));
  find("   ", {keys::Esc, keys::Esc});
  ASSERT_EQ(viewed(), (std::vector<std::string>{"March 3, 1992", "March 4, 1992"}));
  EXPECT_EQ(text_attrs(shots[0], 4), all(0x3E));
  EXPECT_EQ(text_attrs(shots[1], 4), all(0x3E));
}

TEST_F(NotesFindTest, AMatchStartingInColumn73MarksTheNextRow) {
  add_note(1992, 3, 2, row("first") + std::string(73, '.') + "x" + row("yz"));
  find("xyz", {keys::Esc});
  ASSERT_EQ(viewed().size(), 1u);
  EXPECT_EQ(text_attrs(shots[0], 6), all(0x3E));
  EXPECT_EQ(text_attrs(shots[0], 5), all(0x30));
}

TEST_F(NotesFindTest, ThePromptHasItsHelpAndEscSearchesNothing) {
  add_note(1992, 3, 2, row("tea"));
  const auto before = screen_testing::screen_cells();
  console.idle().key(keys::Esc);
  EXPECT_TRUE(notes_find(settings, loop.calendar_window));
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(shots[0].text(10).find(" Enter phrase to find "), std::string::npos)
      << shots[0].text(10);
  EXPECT_EQ(shots[0].help_category, 21);
  EXPECT_EQ(shots[0].cursor_row, 11);
  EXPECT_TRUE(viewed().empty());
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(help::current_category(), 1);
}

TEST_F(NotesFindTest, NoHitEndsWithoutAMessage) {
  add_note(1992, 3, 2, row("tea"));
  const auto before = screen_testing::screen_cells();
  find("coffee", {});
  EXPECT_TRUE(viewed().empty());
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(NotesFindTest, TheProgramEndsWhenTheDatabaseDoesNotOpen) {
  std::filesystem::remove(directory / "PLANIFEX.DB");
  std::filesystem::remove(directory / "PLANIFEX.IDX");
  EXPECT_EXIT(
      {
        std::freopen("stdout.txt", "w", stdout);
        console.text("tea").key(keys::Enter);
        records_testing::end_as_main(notes_find(settings, loop.calendar_window));
      },
      ::testing::ExitedWithCode(1), "");
  EXPECT_EQ(platform::testing::file_text(directory / "stdout.txt"),
            "\nError reopening database in find.c");
}

}  // namespace
