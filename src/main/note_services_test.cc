// Find, export and import from the main screen: each by its letter and
// from the menu, F1 at each prompt showing that prompt's help page, the
// help category back on the main screen's afterwards, and a note found,
// exported and imported through the loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/app_state.h"
#include "db/database.h"
#include "help/help.h"
#include "main/main_loop.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

using main_testing::MainScreenTest;
using screen_testing::screen_contains;
namespace keys = platform::keys;

std::string row(std::string_view text) {
  std::string padded(text);
  padded.resize(74, ' ');
  return padded;
}

TEST_F(MainScreenTest, EachPromptShowsItsOwnHelpByLetterAndFromTheMenu) {
  // clang-format off
  const struct Case {
    char letter;
    const char* prompt;
    const char* title;
    const char* page;  // the page's first words
  } cases[] = {
      {'f', " Enter phrase to find ",              "[ Find ]",   "Type the word or phrase to find"},
      {'x', "Please enter the target file name:", "[ Export ]", "Type the name of the file to write"},
      {'i', "Please enter the ASCII file name:",  "[ Import ]", "Import (I on the calendar) reads"},
  };
  // clang-format on
  for (const Case& c : cases) {
    for (const bool from_menu : {false, true}) {
      SCOPED_TRACE(std::string(1, c.letter) + (from_menu ? " from the menu" : " by letter"));
      bool prompted = false;
      bool helped = false;
      int idles = 0;
      kbd_idle_set([&] {
        if (++idles == 1) prompted = screen_contains(c.prompt);
        if (idles == 2) helped = screen_contains(c.title) && screen_contains(c.page);
      });
      const auto before = screen_testing::screen_cells();
      if (from_menu) console.key(keys::Esc);
      console.key(keys::typed(static_cast<unsigned char>(c.letter)))
          .idle()
          .key(keys::F1)
          .idle()
          .key(keys::Esc)   // leaves help
          .key(keys::Esc);  // leaves the prompt
      EXPECT_TRUE(main_loop_pass());
      kbd_idle_set({});
      EXPECT_TRUE(console.script_empty());
      EXPECT_TRUE(prompted);
      EXPECT_TRUE(helped) << screen_testing::screen_dump();
      EXPECT_EQ(screen_testing::screen_cells(), before);
      EXPECT_EQ(help::stack_depth(), 0);
      EXPECT_EQ(help::current_category(), 1);
      EXPECT_EQ(win_count(), 1);
    }
  }
}

TEST_F(MainScreenTest, ANoteIsFoundExportedAndImportedOnAnotherDay) {
  add_note(1992, 8, 3, row("Pick up the TICKETS") + row("  at the station"));
  // The viewer takes the ESC after the phrase: the note was found.
  console.text("f").text("tickets").key(keys::Enter).idle().key(keys::Esc);
  EXPECT_TRUE(main_loop_pass());
  EXPECT_TRUE(console.script_empty());
  EXPECT_EQ(help::current_category(), 1);
  EXPECT_EQ(help::stack_depth(), 0);

  console.text("x").text("tickets.txt").key(keys::Enter);
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(platform::testing::file_text(directory / "tickets.txt"),
            "Pick up the TICKETS\nat the station\n");

  console.key(keys::Right).text("i").text("tickets.txt").key(keys::Enter);
  EXPECT_TRUE(run_script());
  EXPECT_EQ(highlighted, (CalendarDate{1992, 8, 4}));
  Database* db = db_open("planifex");
  DbIndex* index = db_index(db, "date & time");
  DbRecord record;
  ASSERT_EQ(db_find(db, index, {"N", "19920804"}), 2);
  ASSERT_EQ(db_read(db, index, record), 1);
  db_close(db);
  EXPECT_EQ(record[4], row("Pick up the TICKETS") + row("at the station"));
  EXPECT_EQ(help::stack_depth(), 0);
  EXPECT_EQ(help::current_category(), 1);
}

}  // namespace
