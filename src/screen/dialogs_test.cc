// The dialogs and input helpers: defaults, ESC, editing, the error window
// and the pick list.
#include "screen/dialogs.h"

#include <gtest/gtest.h>

#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::row_text;

// Checks the blocking dialog calls by queueing keys, clicks and idle moments on the fixture's
// console before each call, then comparing the result with what is left on the screen. Input must
// be queued first, because a call returns only once it has read a key or click that ends it. What
// is visible only while a dialog waits is sampled from an idle handler into locals of the test.
class DialogsTest : public screen_testing::KitTest {
 protected:
  // A question window with the cursor on the printed default, as callers
  // set it up.
  void ask(const char* question) {
    // The border leaves one inside row, 11, with columns 19 to 61, so the tests read the question
    // and its echo from row 11, column 19.
    win_open(10, 18, 12, 62, kBorderDouble, 4, 15);
    win_puts(question);
  }
};

TEST_F(DialogsTest, YesNoTakesTheDefaultOnEnterAndHonoursEsc) {
  struct Case {
    int default_answer;
    std::vector<std::uint16_t> typed;
    int expected;
  };
  // In the last case 'q' is no answer, so reading goes on to 'n' and gives 0 in spite of the
  // default 'Y'.
  const Case cases[] = {
      {'Y', {keys::Enter}, 1},      {'N', {keys::Enter}, 0},
      {'y', {keys::typed('n')}, 0}, {'N', {keys::typed('Y')}, 1},
      {'Y', {keys::Esc}, -1},       {'Y', {keys::typed('q'), keys::typed('n')}, 0},
  };
  for (const Case& c : cases) {
    ask("Exit PLANIFEX? (Y or N) Y\b");
    for (std::uint16_t key : c.typed) console.key(key);
    EXPECT_EQ(win_get_yes_no(c.default_answer), c.expected);
    // The answer call leaves the question window open, and each pass opens its own.
    win_close();
  }
}

TEST_F(DialogsTest, YesNoEchoesTheAnswerOverTheDefault) {
  ask("Continue? (Y/N) N\b");
  console.text("y");
  EXPECT_EQ(win_get_yes_no('N'), 1);
  EXPECT_EQ(row_text(11, 19, 17), "Continue? (Y/N) Y");
}

TEST_F(DialogsTest, EscIsIgnoredWhenNotAllowed) {
  kbd_esc_allowed(0);
  ask("? ");
  console.keys({keys::Esc, keys::Enter});
  EXPECT_EQ(win_get_yes_no('N'), 0);
}

TEST_F(DialogsTest, ChoiceWaitsForAnAllowedLetter) {
  ask(" Export or Print notes (E/P) ");
  // With a default of 0 ENTER answers nothing and 'x' is not in the list, so 'p' decides and comes
  // back as the 'P' of "EP".
  console.keys({keys::Enter, keys::typed('x'), keys::typed('p')});
  EXPECT_EQ(win_get_choice("EP", 0), 'P');
  console.keys({keys::Enter});
  EXPECT_EQ(win_get_choice("EP", 'E'), 'E');
  console.keys({keys::Esc});
  EXPECT_EQ(win_get_choice("EP", 0), -1);
}

TEST_F(DialogsTest, GetStringEditsAndStopsAtTheLimit) {
  ask("Name: ");
  // With a limit of 5 the field goes from "abcde" to "abc" after two Backspaces, then to "abcXY".
  console.text("abcdef").keys({keys::Backspace, keys::Backspace}).text("XYZ").key(keys::Enter);
  char buffer[6];
  EXPECT_EQ(con_get_string(buffer, 5), 5);
  EXPECT_STREQ(buffer, "abcXY");  // "f" and "Z" found the field full
  // The twelfth cell must still be blank, which shows that the refused "Z" was not echoed either.
  EXPECT_EQ(row_text(11, 19, 12), "Name: abcXY ");
}

TEST_F(DialogsTest, GetStringGivesEmptyOnEnterAndMinusOneOnEsc) {
  ask("Delete highlighted day's notes? (Y or N) Y\b");
  console.key(keys::Enter);
  std::string answer = "old";
  EXPECT_EQ(con_get_string(answer, 1), 0);
  EXPECT_EQ(answer, "");
  // One character fills this field but does not end the input, so ESC is still read and empties
  // the answer.
  console.text("n").key(keys::Esc);
  EXPECT_EQ(con_get_string(answer, 1), -1);
  EXPECT_EQ(answer, "");
}

TEST_F(DialogsTest, ErrorWindowWaitsForAKeyAndRestoresTheScreen) {
  win_print_at(12, 30, 0x1E, "underneath");
  const auto before = screen_testing::screen_cells();
  std::string title_row;
  // The error window exists only while win_error waits, so its title is looked for here, during
  // that wait.
  kbd_idle_set([&] {
    for (int r = 0; r < 25; ++r) {
      const std::string row = row_text(r);
      if (row.find("[ Error ]") != std::string::npos) title_row = row;
    }
  });
  console.idle().key('x');
  win_error("Printer not ready");
  EXPECT_NE(title_row, "");
  EXPECT_EQ(console.beeps(), 1);
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_count(), 0);
}

TEST_F(DialogsTest, MessageReturnsTheKey) {
  console.key(keys::F3);
  EXPECT_EQ(win_message("Line one\nLine two"), keys::F3);
  EXPECT_EQ(win_count(), 0);
}

TEST_F(DialogsTest, PickListMovesJumpsAndChooses) {
  const std::vector<std::string> speeds = {"300  ", "1200 ", "2400 ", "4800 ", "9600 "};
  // The inside is columns 56 to 60 and rows 5 to 10, which fits the five-character entries and all
  // five rows without scrolling.
  const WinFrame frame{4, 55, 11, 61, kBorderSingle, 0x70, 0x70};
  struct Case {
    std::vector<std::uint16_t> typed;
    int initial;
    int expected;
  };
  // Up on index 0 stays there, and '9' only moves the bar to "9600 ", so ENTER must still follow.
  const Case cases[] = {
      {{keys::Enter}, 2, 2},
      {{keys::Down, keys::Down, keys::Enter}, 0, 2},
      {{keys::Up, keys::Enter}, 0, 0},
      {{keys::End, keys::Enter}, 0, 4},
      {{keys::typed('9'), keys::Enter}, 0, 4},
      {{keys::Esc}, 1, -1},
  };
  for (const Case& c : cases) {
    for (std::uint16_t key : c.typed) console.key(key);
    EXPECT_EQ(win_pick(frame, speeds, c.initial, "Speed"), c.expected);
    EXPECT_EQ(win_count(), 0);
  }
}

TEST_F(DialogsTest, PickListShowsTheBarAndScrollsLongLists) {
  std::vector<std::string> items;
  for (int i = 0; i < 10; ++i) items.push_back("item " + std::to_string(i));
  std::string top_row;
  int bar_attr = 0;
  kbd_idle_set([&] {
    top_row = row_text(1, 1, 6);
    bar_attr = attr_at(3, 1);
  });
  for (int i = 0; i < 7; ++i) console.key(keys::Down);
  // The idle moment comes after the seven Downs, so the last sample shows the list in its final
  // position.
  console.idle().key(keys::Enter);
  // Three rows fit inside, so with the bar on item 7 in row 3 the top row shows item 5. With no
  // bar colour given, 0x17 appears reversed as 0x71.
  EXPECT_EQ(win_pick({0, 0, 4, 10, kBorderSingle, 0x07, 0x17}, items, 0), 7);
  EXPECT_EQ(top_row, "item 5");
  EXPECT_EQ(bar_attr, 0x71);
}

TEST_F(DialogsTest, PickListTakesAClick) {
  mouse_init();
  console.click(3, 3);  // third row inside the border
  // Inside rows start at 1, so a click on row 3 gives index 2, and no ENTER is needed.
  EXPECT_EQ(win_pick({0, 0, 6, 10, kBorderSingle, 0x07, 0x07}, {"a", "b", "c", "d"}, 0), 2);
}

}  // namespace
