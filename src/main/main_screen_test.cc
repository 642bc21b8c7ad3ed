// The main screen on the scripted console: the menu with its descriptions,
// ESC and the right button, clicks on day cells, help after a command, and
// the exit question.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "calendar/calendar_testing.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "db/database.h"
#include "help/help.h"
#include "main/commands.h"
#include "main/main_loop.h"
#include "main/main_screen_testing.h"
#include "main/program_exit.h"
#include "main/program_state.h"
#include "platform/bios_keys.h"
#include "records/records_testing.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

using screen_testing::row_text;
namespace keys = platform::keys;

using main_testing::MainScreenTest;

// The script walks from the key that opens the menu, through two empty waits in which the idle
// callback reads the screen, to Enter on the item reached. Shell's handler is replaced by a
// counter, so choosing the item starts no real shell.
TEST_F(MainScreenTest, MenuShowsTheDescriptionOfTheCurrentItem) {
  console.key(keys::Esc);
  int opened = 0;
  handler_of('S') = [&](const CommandContext&, bool) -> CommandOutcome {
    ++opened;
    return records::kGoOn;
  };
  // The menu starts on "Exit"; Left goes to "Shell".
  console.idle();
  console.key(keys::Left).idle().key(keys::Enter);
  bool checked_exit_description = false;
  bool checked_shell_description = false;
  clock.set({1992, 8, 3, 10, 0, 0, 1});
  // The two flags turn one callback into a sequence: the first empty wait, before Left, must show
  // Exit's description, and the second, after Left, Shell's. The menu window starts at screen
  // column 1 with no border, so its description row is read at row 2, column 1.
  kbd_idle_set([&] {
    if (!checked_exit_description) {
      const std::string line = main_command('E')->menu.description_line();
      EXPECT_EQ(row_text(2, 1, static_cast<int>(line.size())), line);
      checked_exit_description = true;
    } else if (!checked_shell_description) {
      const std::string line = main_command('S')->menu.description_line();
      EXPECT_EQ(row_text(2, 1, static_cast<int>(line.size())), line);
      checked_shell_description = true;
    }
  });
  EXPECT_TRUE(main_loop_pass());
  EXPECT_TRUE(checked_exit_description);
  EXPECT_TRUE(checked_shell_description);
  // Exactly one run: Enter in the menu reached the replaced handler through the command table, and
  // neither Esc nor Left ran it.
  EXPECT_EQ(opened, 1);
  // The menu's rows are given back.
  EXPECT_EQ(row_text(0, 29, 13), "PLANIFEX V1.4");
}

TEST_F(MainScreenTest, RightButtonAndSlashOpenTheMenuLikeEsc) {
  for (int key : {kKeyMouseRight, static_cast<int>(keys::Slash), static_cast<int>(keys::Esc)}) {
    bool shown = false;
    // Only the menu, once open, is left with ESC: without it the loop would
    // wait on and the script would run out.
    kbd_idle_set([&] {
      // The first item's text in the top row is the sign that the menu is open. Esc is pushed only
      // then, so a key that fails to open the menu cannot pass.
      if (row_text(0, 2, 5) == "Alarm") {
        shown = true;
        kbd_push(keys::Esc);
      }
    });
    if (key == kKeyMouseRight) {
      console.mouse(platform::MouseAction::Press, platform::MouseButton::Right, 10, 10);
      console.mouse(platform::MouseAction::Release, platform::MouseButton::Right, 10, 10);
    } else {
      console.key(static_cast<std::uint16_t>(key));
    }
    console.idle();
    EXPECT_TRUE(main_loop_pass());
    EXPECT_TRUE(shown) << std::hex << key;
    // Leaving the menu by Esc must pop the help category main_menu_run pushed on opening; a
    // forgotten pop would leave a depth of 1.
    EXPECT_EQ(help::stack_depth(), 0);
  }
}

TEST_F(MainScreenTest, LeftClickOnADayOpensItsNote) {
  CalendarDate opened{};
  // A click on a day is carried out as Enter, so replacing Enter's handler catches it. The day in
  // the context shows that the highlight moved before the command ran.
  key_handler_of(keys::Enter, kOutsideModes) = [&](const CommandContext& context,
                                                   bool) -> CommandOutcome {
    opened = context.day;
    return records::kGoOn;
  };
  const GridCell& cell = grid_cells()[day_cell(12)];
  // One row down and four columns in is well inside the area left_click accepts: rows 0 to 2 and
  // columns 0 to 10 from the cell's corner.
  console.click(cell.row + 1, cell.col + 4);
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(opened, (CalendarDate{1992, 8, 12}));
  // A click on a horizontal frame line or an empty cell does nothing.
  opened = {};
  console.click(8, 20);
  console.click(grid_cells()[0].row, grid_cells()[0].col + 3);
  // Two clicks need two passes of the loop, so the whole script is run here instead of a single
  // pass.
  EXPECT_TRUE(run_script());
  EXPECT_EQ(opened, CalendarDate{});
  // Neither click may reach day_move_to, so the highlight stays on the 12th from the first click.
  EXPECT_EQ(highlighted.day, 12);
}

TEST_F(MainScreenTest, HelpAfterAMenuCommandShowsTheMainCategory) {
  handler_of('T') = [](const CommandContext&, bool) -> CommandOutcome { return records::kGoOn; };
  console.key(keys::Esc).text("t");
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(help::current_category(), 1);
  // On a chosen command main_menu_run returns without popping the help category itself, so depth 0
  // shows that the command's path did.
  EXPECT_EQ(help::stack_depth(), 0);
  EXPECT_TRUE(f1_opens_help());
}

TEST_F(MainScreenTest, LetterCommandsPushAndPopTheHelpCategory) {
  // Starts at -1, a depth the stack cannot have, so a handler that never ran is told apart from
  // one that ran with nothing pushed.
  int depth_inside = -1;
  handler_of('F') = [&](const CommandContext&, bool) -> CommandOutcome {
    depth_inside = help::stack_depth();
    return records::kGoOn;
  };
  console.text("f");
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(depth_inside, 1);
  EXPECT_EQ(help::stack_depth(), 0);
}

TEST_F(MainScreenTest, AltXAsksBeforeExit) {
  const auto before = screen_testing::screen_cells();
  bool asked = false;
  // Once true, the flag stays true, whatever later waits find on the screen. The Y at the end of
  // the expected text is the answer offered beforehand.
  kbd_idle_set([&] { asked = asked || row_text(12, 28, 25) == "Exit PLANIFEX? (Y or N) Y"; });
  console.key(keys::alt('x')).idle().text("n").key(keys::Enter);
  EXPECT_TRUE(main_loop_pass());
  EXPECT_TRUE(asked);
  EXPECT_NE(loop.calendar_window, 0);
  // After N the question's window must give back every cell it covered, attributes included.
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EXIT(
      {
        console.key(keys::alt('x')).text("y").key(keys::Enter);
        records_testing::end_as_main(main_loop_pass());
      },
      ::testing::ExitedWithCode(0), "");
  // From the menu, Exit ends the program at once: no answer is queued after the letter.
  EXPECT_EXIT(
      {
        console.key(keys::Esc).text("e");
        records_testing::end_as_main(main_loop_pass());
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(MainScreenTest, ExitReturnsToTheDirectoryOfTheStart) {
  // The program changed to the directory where it found its database.
  std::filesystem::create_directory(directory / "found");
  // The path is made canonical because it is compared with the process's own current directory,
  // which comes without symbolic links.
  const std::string start = std::filesystem::canonical(directory).string();
  // The start directory must be remembered before the change to "found". The atexit function
  // prints the directory in force at the very end, and standard error is what the expectation
  // matches. All of it happens in the child process, so the test's own directory stays put.
  EXPECT_EXIT(
      {
        start_directory_remember();
        std::filesystem::current_path(directory / "found");
        std::atexit(
            [] { std::fprintf(stderr, "ended in %s\n", std::filesystem::current_path().c_str()); });
        records_testing::end_as_main(
            exit_to_dos(false, program_state().settings, program_state().loop));
      },
      ::testing::ExitedWithCode(0), "ended in " + start + "\n");
}

TEST_F(MainScreenTest, ExitQuestionAnswers) {
  struct Case {
    const char* typed;
    // Enter alone takes the offered Y. An answer that is neither Y nor N keeps the question open,
    // so "q\rn\r" goes on and "q\ry\r" exits.
    bool exits;
  } cases[] = {{"n\r", false}, {"N\r", false}, {"\x1b", false},   {"y\r", true},
               {"Y\r", true},  {"\r", true},   {"q\rn\r", false}, {"q\ry\r", true}};
  for (const Case& c : cases) {
    if (c.exits) {
      EXPECT_EXIT(
          {
            console.text("e").text(c.typed);
            records_testing::end_as_main(main_loop_pass());
          },
          ::testing::ExitedWithCode(0), "")
          << c.typed;
    } else {
      console.text("e").text(c.typed);
      EXPECT_TRUE(main_loop_pass()) << c.typed;
      // An empty script shows that the single pass used up every key: had q closed the question, n
      // and Enter would be left over.
      EXPECT_TRUE(console.script_empty()) << c.typed;
      EXPECT_NE(loop.calendar_window, 0);
    }
  }
}

TEST_F(MainScreenTest, LettersWithCtrlAndAlt) {
  int exports = 0;
  int finds = 0;
  handler_of('X') = [&](const CommandContext&, bool) -> CommandOutcome {
    ++exports;
    return records::kGoOn;
  };
  handler_of('F') = [&](const CommandContext&, bool) -> CommandOutcome {
    ++finds;
    return records::kGoOn;
  };
  // Alt-X is left out because it asks the exit question, while Alt-F counts as F; hence three runs
  // of each.
  console.text("x").text("X").key(keys::ctrl('x'));
  console.text("f").key(keys::ctrl('f')).key(keys::alt('f'));
  EXPECT_TRUE(run_script());
  EXPECT_EQ(exports, 3);
  EXPECT_EQ(finds, 3);
  // Ctrl-C is no condense: the database files stay as they are.
  const auto size = std::filesystem::file_size(directory / "PLANIFEX.IDX");
  console.key(keys::ctrl('c'));
  EXPECT_TRUE(run_script());
  EXPECT_EQ(std::filesystem::file_size(directory / "PLANIFEX.IDX"), size);
}

TEST_F(MainScreenTest, DeleteAsksOnlyWhenStartedByItsLetter) {
  std::vector<bool> asked;
  handler_of('D') = [&](const CommandContext&, bool ask) -> CommandOutcome {
    asked.push_back(ask);
    return records::kGoOn;
  };
  console.text("d");
  EXPECT_TRUE(main_loop_pass());
  console.key(keys::Esc).text("d");
  EXPECT_TRUE(main_loop_pass());
  // The handler's second argument is true for the letter typed directly and false for the same
  // letter chosen in the menu.
  EXPECT_EQ(asked, (std::vector<bool>{true, false}));
}

TEST_F(MainScreenTest, CondenseKeepsEveryRecordInSmallerFiles) {
  for (int day = 1; day <= 28; ++day) add_note(1992, 2, day, std::string(74 * 10, 'n'));
  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  for (int day = 1; day <= 28; day += 2) {
    // db_delete takes no key, so each delete needs the find before it. The odd days go, leaving 14
    // of the 28 notes.
    ASSERT_EQ(db_find(db, index, {"N", date_key(1992, 2, day)}), 2);
    ASSERT_EQ(db_delete(db, index), 1);
  }
  // Closed before the command, since condensing puts new files in place of the ones this handle
  // was opened on.
  db_close(db);
  const auto data_before = std::filesystem::file_size(directory / "PLANIFEX.DB");
  console.text("c");
  EXPECT_TRUE(main_loop_pass());
  EXPECT_LT(std::filesystem::file_size(directory / "PLANIFEX.DB"), data_before);
  EXPECT_FALSE(std::filesystem::exists(directory / "NEWDB.DB"));
  db = db_open("planifex");
  index = db_index(db, "date & time");
  for (int day = 1; day <= 28; ++day) {
    // Even days must still be found exactly (2). For the deleted odd days the find gives 3, so
    // condensing brought none of them back.
    EXPECT_EQ(db_find(db, index, {"N", date_key(1992, 2, day)}), day % 2 == 0 ? 2 : 3) << day;
  }
  db_close(db);
}

}  // namespace
