// The holiday dialogs and the setup menu through the main loop, by their
// letters and from the main menu: what they show, F1 in them, the help
// category back afterwards, and a holiday saved showing on its day.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>

#include "calendar/month_grid.h"
#include "help/help.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

using main_testing::MainScreenTest;
using screen_testing::row_text;
using screen_testing::screen_contains;
namespace keys = platform::keys;

class HolidaySetupCommandsTest : public MainScreenTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(looks_run_, looks_) << "checks the program never reached";
    EXPECT_TRUE(titles_.empty()) << "help windows never shown";
    MainScreenTest::TearDown();
  }
  void look(std::function<void()> check) {
    const int code = 0x00F0 + looks_++;
    kbd_hotkey_set(code, [this, check](int) {
      ++looks_run_;
      check();
    });
    console.key(static_cast<std::uint16_t>(code));
  }
  // F1 shows the help window with the title; ESC leaves it. The help window
  // puts the hot keys aside, so the title is read in the empty wait queued
  // after F1 (the titles in the order of those waits).
  void help_titled(const std::string& title) {
    titles_.push_back(title);
    console.key(keys::F1).idle();
    kbd_idle_set([this] {
      if (titles_.empty()) return;
      EXPECT_NE(row_text(3, 8, 65).find(titles_.front()), std::string::npos) << titles_.front();
      titles_.pop_front();
      kbd_push(keys::Esc);
    });
  }
  void expect_main_screen() {
    EXPECT_EQ(win_count(), 1);
    EXPECT_EQ(help::stack_depth(), 0);
    EXPECT_EQ(help::current_category(), 1);
  }
  static std::string names_of(int day) {
    const GridCell& cell = grid_cells()[day_cell(day)];
    return row_text(cell.row, cell.col, 10) + "|" + row_text(cell.row + 1, cell.col, 10);
  }

 private:
  int looks_ = 0;
  int looks_run_ = 0;
  std::deque<std::string> titles_;
};

TEST_F(HolidaySetupCommandsTest, HOpensTheFixedHolidayDialogByLetterAndFromTheMenu) {
  console.text("h");
  look([] { EXPECT_TRUE(screen_contains("Holiday name:")); });
  help_titled("[ Fixed Holidays ]");
  console.key(keys::Esc);
  EXPECT_TRUE(run_script());
  expect_main_screen();

  console.key(keys::Esc).text("h");
  console.text("0815").text("Summer").key(keys::Enter).text("Fair").key(keys::Enter);
  EXPECT_TRUE(run_script());
  expect_main_screen();
  EXPECT_EQ(names_of(15), "Summer    |Fair      ");
}

TEST_F(HolidaySetupCommandsTest, VOpensTheVariableHolidayDialogByLetterAndFromTheMenu) {
  console.text("v");
  look([] { EXPECT_TRUE(screen_contains(" holiday Name")); });
  help_titled("[ Fixed Holidays ]");
  console.key(keys::Esc);
  EXPECT_TRUE(run_script());
  expect_main_screen();

  // The last Friday in August: the 28th in 1992.
  console.key(keys::Esc).text("v").text("DF").text("OL").text("MG");
  console.text("N").text("Late").key(keys::Enter).text("Summer").key(keys::Enter).text("A");
  EXPECT_TRUE(run_script());
  expect_main_screen();
  EXPECT_EQ(names_of(28), "Late      |Summer    ");
}

TEST_F(HolidaySetupCommandsTest, TOpensTheSetupMenuByLetterAndFromTheMenu) {
  for (const bool from_menu : {false, true}) {
    SCOPED_TRACE(from_menu ? "from the menu" : "by letter");
    if (from_menu) console.key(keys::Esc);
    console.text("t");
    look([] { EXPECT_TRUE(screen_contains("[ Planifex Setup ]")); });
    help_titled("[ Nag String ]");
    console.text("S");
    look([] { EXPECT_TRUE(screen_contains("[ Screen Colors Setup ]")); });
    help_titled("[ Calendar Color ]");
    console.text("Q").text("Q");
    EXPECT_TRUE(run_script());
    expect_main_screen();
  }
}

}  // namespace
