// The day commands through the main loop on the scripted console, as a user
// types them: delete by its letter and from the menu, copy mode and range
// mode from start to end with the help category back afterwards, and going
// to a typed date.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calendar/day_operations.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "help/help.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "records/note_record.h"
#include "screen/window.h"

namespace {

using main_testing::MainScreenTest;
using screen_testing::row_text;
namespace keys = platform::keys;

// Drives the main loop with queued keys and checks what they leave behind: the note in the
// database, the day's flag in the month grid, and the loop, window and help state. Keys are queued
// before run_script, and a test may run it more than once to look at a state halfway. The range
// tests put a recorder in place of the range walk, so they check the code and dates handed over,
// not changes to notes. Note texts are built from rows padded with spaces to the full row width.
std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(records::kNoteRowWidth, ' ');
  return padded;
}

class DayCommandsTest : public MainScreenTest {
 protected:
  // Looks the note up in the database itself, not on the screen, and closes it again before
  // returning. The month is fixed: day 3 searches for "N" with 19920803. A failed find or read
  // gives nullopt.
  static std::optional<std::string> note(int day) {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    std::optional<std::string> text;
    DbRecord record;
    if (db_find(db, index, {"N", date_key(1992, 8, day)}) == 2 && db_read(db, index, record) == 1) {
      text = std::string(records::note_text(record));
    }
    db_close(db);
    return text;
  }
  // The flag lies one place after the day's cell number. It tells about August only while August
  // is the month shown.
  static int flag_of(int day) { return month_state().note_flags[day_cell(day) + 1]; }

  // Back on the main screen with nothing left over.
  void expect_main_screen() {
    EXPECT_EQ(loop.copy_mode, 0);
    EXPECT_EQ(loop.range_mode, 0);
    EXPECT_EQ(loop.mode_window, 0);
    EXPECT_EQ(win_count(), 1);
    EXPECT_EQ(help::stack_depth(), 0);
    EXPECT_EQ(help::current_category(), 1);
  }
};

TEST_F(DayCommandsTest, DeleteAsksByItsLetterButNotFromTheMenu) {
  add_note(1992, 8, 3, row("keep or not"));
  show_month({1992, 8, 3});
  console.text("d").text("n").key(keys::Enter);
  EXPECT_TRUE(run_script());
  EXPECT_EQ(note(3), row("keep or not"));
  EXPECT_EQ(flag_of(3), 1);

  // The menu's Delete: ESC opens the menu, D chooses the item.
  console.key(keys::Esc).text("d");
  EXPECT_TRUE(run_script());
  EXPECT_EQ(note(3), std::nullopt);
  EXPECT_EQ(flag_of(3), 0);
  expect_main_screen();
}

TEST_F(DayCommandsTest, CopyTheThirdToTheFifthAndTheNinthThenEsc) {
  const std::string text = row("Quarterly review") + row("bring the figures");
  add_note(1992, 8, 3, text);
  show_month({1992, 8, 3});
  console.text("y").keys({keys::Right, keys::Right, keys::Enter});
  console.keys({keys::Right, keys::Right, keys::Right, keys::Right, keys::Enter});
  console.key(keys::Esc);
  EXPECT_TRUE(run_script());
  for (int day : {3, 5, 9}) {
    EXPECT_EQ(note(day), text) << day;
    EXPECT_EQ(flag_of(day), 1) << day;
  }
  EXPECT_EQ(note(4), std::nullopt);
  expect_main_screen();
}

TEST_F(DayCommandsTest, CopyFromTheMenuAcrossAMonthEndsWithTheSlash) {
  add_note(1992, 8, 31, row("month end"));
  show_month({1992, 8, 31});
  // copY from the menu; PgDn to September 30 keeps the instruction window.
  console.key(keys::Esc).text("y").key(keys::PgDn);
  EXPECT_TRUE(run_script());
  EXPECT_EQ(loop.copy_mode, 1);
  EXPECT_NE(row_text(4).find("Highlight the target date"), std::string::npos);
  EXPECT_EQ(help::current_category(), 47);
  console.key(keys::Enter).key(keys::Slash);
  EXPECT_TRUE(run_script());
  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  EXPECT_EQ(db_find(db, index, {"N", "19920930"}), 2);
  db_close(db);
  expect_main_screen();
}

class RangeCommandTest : public DayCommandsTest {
 protected:
  void SetUp() override {
    DayCommandsTest::SetUp();
    range_walk_set([this](int code, CalendarDate first, CalendarDate last) -> records::Outcome<> {
      walked.push_back(std::to_string(code) + " " + date_key(first.year, first.month, first.day) +
                       "-" + date_key(last.year, last.month, last.day));
      return records::kGoOn;
    });
  }
  std::vector<std::string> walked;
};

TEST_F(RangeCommandTest, ABackwardsRangeIsWalkedFromTheEarlierDay) {
  show_month({1992, 8, 12});
  console.text("n").key(keys::Enter);
  console.keys({keys::Up, keys::Left, keys::Enter}).text("e");
  EXPECT_TRUE(run_script());
  EXPECT_EQ(walked, std::vector<std::string>{std::to_string('E') + " 19920804-19920812"});
  expect_main_screen();
}

TEST_F(RangeCommandTest, EscBeforeTheEndDayAbortsTheRange) {
  show_month({1992, 8, 12});
  console.key(keys::Esc).text("n").key(keys::Enter).key(keys::Right).key(keys::Esc);
  EXPECT_TRUE(run_script());
  EXPECT_TRUE(walked.empty());
  EXPECT_EQ(row_text(21).find("Highlight the end date"), std::string::npos);
  expect_main_screen();
}

TEST_F(RangeCommandTest, StartingARangeInCopyModeEndsTheCopy) {
  add_note(1992, 8, 3, row("x"));
  show_month({1992, 8, 3});
  console.text("y").text("n").key(keys::Enter).key(keys::Enter).text("p");
  EXPECT_TRUE(run_script());
  EXPECT_EQ(walked, std::vector<std::string>{std::to_string('P') + " 19920803-19920803"});
  EXPECT_TRUE(loop.copy_text.empty());
  expect_main_screen();
}

TEST_F(DayCommandsTest, GoToATypedDate) {
  console.text("g").text("02291993").key(keys::Enter).text("02291992").key(keys::Enter);
  EXPECT_TRUE(run_script());
  EXPECT_EQ(highlighted, (CalendarDate{1992, 2, 29}));
  EXPECT_EQ(row_text(1, 2, 13), "February 1992");
  expect_main_screen();
}

// The loop draws the month again after every command, from what the
// commands left in the month state: a mark written in an attribute of its
// own (0x7E for a saved note, 0x70 for a deleted one) and a cell the
// highlight left (its mark's attribute over two columns, the name rows in
// the holiday foreground) keep their looks, so a command that changes
// nothing leaves every cell as it was.
TEST_F(DayCommandsTest, TheRedrawAfterACommandKeepsTheLooksTheCommandsLeft) {
  add_note(1992, 8, 3, row("standing meeting"));
  show_month({1992, 8, 3});
  const GridCell& third = grid_cells()[day_cell(3)];
  const GridCell& fourth = grid_cells()[day_cell(4)];
  const int highlight = settings.highlight_colour();
  ASSERT_EQ(screen_testing::attr_at(third.row + 2, third.col + 1), highlight);

  console.key(keys::Right).key(keys::Enter).text("x").key(keys::Esc);
  EXPECT_TRUE(run_script());
  ASSERT_EQ(flag_of(4), 1);
  EXPECT_EQ(screen_testing::char_at(fourth.row + 2, fourth.col + 1), 0x0D);
  EXPECT_EQ(screen_testing::attr_at(fourth.row + 2, fourth.col + 1), 0x7E);
  EXPECT_EQ(screen_testing::attr_at(fourth.row + 2, fourth.col + 2), highlight);
  // (Window column c is screen column c + 1.)
  EXPECT_EQ(screen_testing::row_attrs(third.row + 2, third.col + 1, 3), "1E 1E 17");
  EXPECT_EQ(screen_testing::row_attrs(third.row, third.col, 10),
            "16 16 16 16 16 16 16 16 16 16");

  // ESC opens the menu and ESC leaves it: the redraw after it writes the
  // same cells.
  const auto before = screen_testing::screen_cells();
  console.key(keys::Esc).key(keys::Esc);
  EXPECT_TRUE(run_script());
  EXPECT_EQ(screen_testing::screen_cells(), before) << screen_testing::screen_dump();

  console.text("d").key(keys::Enter);
  EXPECT_TRUE(run_script());
  ASSERT_EQ(flag_of(4), 0);
  EXPECT_EQ(screen_testing::char_at(fourth.row + 2, fourth.col + 1), ' ');
  EXPECT_EQ(screen_testing::attr_at(fourth.row + 2, fourth.col + 1), 0x70);
  const auto deleted = screen_testing::screen_cells();
  console.key(keys::Esc).key(keys::Esc);
  EXPECT_TRUE(run_script());
  EXPECT_EQ(screen_testing::screen_cells(), deleted) << screen_testing::screen_dump();
  expect_main_screen();
}

}  // namespace
