// The help window through the scripted console: F1 through the hot key,
// pages and their border markers, cross-references, the failure messages,
// and the category stack.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "help/help.h"
#include "help/help_file.h"
#include "help/help_state.h"
#include "help/help_testing.h"
#include "platform/bios_keys.h"
#include "platform/os/temp_directory_testing.h"
#include "platform/video_memory.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace help {
namespace {

namespace keys = platform::keys;
using screen_testing::row_text;

// Negative, so it cannot be mistaken for a key step, which is passed on as an unsigned 16-bit
// code.
constexpr int kShot = -1000;  // a script step: take a picture of the screen

using Screen = std::array<std::uint16_t, 2000>;

// A cell holds its character in the low byte and its attribute in the high byte, 80 cells to a
// row: row 4, column 9 is cell 329. Nothing is clipped, so col + width must stay within 80 or the
// text runs on into the next row.
std::string text_of(const Screen& screen, int row, int col, int width) {
  std::string text;
  for (int c = col; c < col + width; ++c)
    text.push_back(static_cast<char>(screen[row * 80 + c] & 0xFF));
  return text;
}
int attr_of(const Screen& screen, int row, int col) { return screen[row * 80 + col] >> 8; }

// The help window's inside starts at screen row 4, column 9.
std::string inside_row(const Screen& screen, int row, int width = 40) {
  // The inside is 63 columns wide, 9 to 71, so a larger width would take in the right border.
  return text_of(screen, 4 + row, 9, width);
}
// Ten cells from column 52 cover the longest marker, the all-border one of a single page.
std::string bottom_marker(const Screen& screen) { return text_of(screen, 23, 52, 10); }
std::string title_row(const Screen& screen) { return text_of(screen, 3, 9, 63); }

// A one-sided marker begins with border cells from column 52 up to the short marker's column 57.
std::string five_lines() { return std::string(5, '\xCD'); }

// This first line is 13 bytes long, so the first index record starts at offset 13; the
// damaged-file test patches at that position.
std::string build_file(const testing::HelpCategories& categories,
                       const std::string& first_line = "*I test help\n") {
  return testing::build_help_file(categories, first_line);
}

// The texts and links are chosen for the tests below: 30 links to "printer name" in another case
// than the index, 32 links to a name that is not indexed, and 34 ends in a "*P" that leads to no
// page.
const std::vector<std::tuple<int, std::string, std::string>> kCategories = {
    {1, "Main Screen", "The calendar.\n*E\n"},
    {21, "Find Phrase", "Type the phrase to find.\nSecond line.\n*E\n"},
    {3, "Three", "first page\n*P\nsecond page\n*P\nthird page\n*E\n"},
    {52, "Printer Name", "Choose the printer.\n*E\n"},
    {53, "Setup String", "Codes for the printer.\n*E\n"},
    {30, "Links", "See ^printer name^ and ^Setup String^.\n*E\n"},
    {31, "Carets", "a ^^ b\n*E\n"},
    {32, "Lost", "Go ^Nowhere^ now.\n*E\n"},
    {33, "Paged links", "one ^Setup String^\n*P\ntwo ^Printer Name^\n*E\n"},
    {34, "Two", "first page\n*P\nsecond page\n*P\n*E\n"},
};

// Each test gets its own help file in a temporary directory, a help definition pointing at it, and
// category 1 as the current one. Tests change the category or rewrite the file, then run help
// against a queued script of keys and pictures.
class HelpShowTest : public screen_testing::KitTest {
 protected:
  // The base class is set up first, since the definition and the window settings act on the kit it
  // prepares. The attributes are 4 for the window, 0x0E for text and links, and 0x74 for the
  // selected link; the tests look for these numbers.
  void SetUp() override {
    KitTest::SetUp();
    write_file(build_file(kCategories));
    help_define(path().c_str(), keys::F1, 4, 0x0E, 0x0E, 0x74);
    help_window(3, 8, 23, 72, 1, 1);
    help_category_set(1);
  }
  std::string path() const { return (dir_ / "PLANIFEX.HLP").string(); }
  // The old content is dropped, and the stream closes on return, so help opens a complete file.
  void write_file(const std::string& bytes) {
    std::ofstream out(path(), std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Queues the steps and runs help; each kShot step pictures the screen as
  // help shows it at that moment.
  std::vector<Screen> show(std::initializer_list<int> steps) {
    // The script must be queued before help_show, which reads keys until it leaves. A picture step
    // belongs after the keys that lead to the wanted screen.
    queue(steps);
    std::vector<Screen> shots;
    // The handler holds a reference to the local shots, so it is removed again before this
    // function returns.
    kbd_idle_set([&shots] { shots.push_back(screen_testing::screen_cells()); });
    help_show();
    kbd_idle_set({});
    // A script with keys left over means that help ended earlier than the test meant it to.
    EXPECT_TRUE(console.script_empty()) << "help left keys unread";
    return shots;
  }
  void queue(std::initializer_list<int> steps) {
    for (int step : steps) {
      if (step == kShot) {
        console.idle();
      } else {
        console.key(static_cast<std::uint16_t>(step));
      }
    }
  }

  platform::testing::TempDirectory temp_;
  // Refers into temp_ and is initialised from it, so it has to be declared after it.
  const std::filesystem::path& dir_ = temp_.path();
};

TEST_F(HelpShowTest, F1ShowsTheCurrentCategorysFirstPageWithItsTitle) {
  help_category_set(21);
  const Screen before = screen_testing::screen_cells();
  // Here F1 arrives through kbd_get and its hot key, not by calling help_show directly, so the
  // binding made by help_define is tested too.
  queue({keys::F1, kShot, keys::Esc, 'z'});
  std::vector<Screen> shots;
  kbd_idle_set([&shots] { shots.push_back(screen_testing::screen_cells()); });
  int key = 0;
  // Help clears the keyboard when ESC ends it, so 'z' may be gone by then and the script runs out
  // inside kbd_get. Both outcomes are accepted; key stays 0 in the second.
  try {
    key = kbd_get();  // F1 runs help; 'z' is what kbd_get returns after it
  } catch (const platform::ScriptExhausted&) {
  }
  kbd_idle_set({});
  ASSERT_GE(shots.size(), 1u);
  const Screen& shown = shots[0];
  // A category opened by number takes its title from help_titles, not its index name "Find
  // Phrase". The title drawn when the window opened must be painted over completely.
  EXPECT_NE(title_row(shown).find("[ Find ]"), std::string::npos) << title_row(shown);
  EXPECT_EQ(title_row(shown).find("[ Help ]"), std::string::npos);
  EXPECT_EQ(inside_row(shown, 0, 24), "Type the phrase to find.");
  EXPECT_EQ(inside_row(shown, 1, 12), "Second line.");
  EXPECT_EQ(attr_of(shown, 4, 9), 0x0E);       // text
  // The first text line fills columns 9 to 32, so column 40 shows the attribute the window was
  // cleared with.
  EXPECT_EQ(attr_of(shown, 4, 40), 0x04);      // inside of the window
  EXPECT_EQ(text_of(shown, 3, 8, 1), "\xC9");  // double border
  EXPECT_EQ(attr_of(shown, 3, 8), 0x04);
  EXPECT_EQ(bottom_marker(shown), std::string(10, '\xCD'));  // one page
  EXPECT_EQ(attr_of(shown, 23, 52), 14);
  // Afterwards: the screen, the category and the F1 binding are as before.
  if (key != 0) {
    EXPECT_EQ(key, 'z');
  }
  EXPECT_EQ(screen_testing::screen_cells(), before);
  EXPECT_EQ(win_help_category(), 21);
}

// Each case lists its steps and one expected screen per picture. In category 3 the PgUp on the
// first page and the third PgDn change nothing, so the first and the last page each appear twice,
// and the final PgUp goes back to the middle one.
TEST_F(HelpShowTest, PagesShowTheirMarkersAndPgUpPgDnStopAtTheEnds) {
  struct Shown {
    std::string text;
    std::string marker;
  };
  const Shown first{"first page", five_lines() + "PgDn "};
  const Shown middle{"second page", "PgUp/PgDn" + std::string(1, '\xCD')};
  const Shown last_of_two{"second page", five_lines() + "PgUp "};
  const Shown last_of_three{"third page", five_lines() + "PgUp "};
  const struct {
    int category;
    std::initializer_list<int> steps;
    std::vector<Shown> expected;
  } cases[] = {
      {3,
       {kShot, keys::PgUp, kShot, keys::PgDn, kShot, keys::PgDn, kShot, keys::PgDn, kShot,
        keys::PgUp, kShot, keys::Esc},
       {first, first, middle, last_of_three, last_of_three, middle}},
      // A "*P" right before "*E" leads to no third page.
      {34,
       {kShot, keys::PgDn, kShot, keys::PgDn, kShot, keys::Esc},
       {first, last_of_two, last_of_two}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.category);
    help_category_set(c.category);
    const auto shots = show(c.steps);
    ASSERT_EQ(shots.size(), c.expected.size());
    for (std::size_t i = 0; i < shots.size(); ++i) {
      const Shown& want = c.expected[i];
      // The expected text is padded with blanks and cut to 11 characters. "third page" has 10, so
      // the eleventh cell must be blank; a leftover "e" of "second page" would show there.
      EXPECT_EQ(inside_row(shots[i], 0, 11), (want.text + "    ").substr(0, 11)) << "shot " << i;
      // The second row stays empty because the "*P" line only ends the page and is not shown.
      EXPECT_EQ(inside_row(shots[i], 1, 11), std::string(11, ' ')) << "shot " << i;
      // The blank after "PgDn"/"PgUp" is the border's right part beyond the
      // marker (column 61 is a border line again).
      EXPECT_EQ(bottom_marker(shots[i]).substr(0, 9), want.marker.substr(0, 9)) << "shot " << i;
    }
  }
}

TEST_F(HelpShowTest, CrossReferenceJumpsToTheCategoryOfThatNameTitledWithIt) {
  help_category_set(30);
  // Right moves the bar to the second link and Left brings it back, so ENTER follows the first
  // one, "printer name".
  const auto shots = show({kShot, keys::Right, kShot, keys::Left, keys::Enter, kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(inside_row(shots[0], 0, 38), "See printer name and Setup String.    ");
  // The bar starts on the first cross-reference; Right moves it.
  EXPECT_EQ(attr_of(shots[0], 4, 9 + 4), 0x74);
  // Link positions are counted from the inside's left edge at column 9: the links at 4 and 21
  // stand at screen columns 13 and 30.
  EXPECT_EQ(attr_of(shots[0], 4, 9 + 21), 0x0E);
  EXPECT_EQ(attr_of(shots[1], 4, 9 + 4), 0x0E);
  EXPECT_EQ(attr_of(shots[1], 4, 9 + 21), 0x74);
  // Case is ignored in the lookup; the title is the index name.
  EXPECT_NE(title_row(shots[2]).find("[ Printer Name ]"), std::string::npos) << title_row(shots[2]);
  EXPECT_EQ(inside_row(shots[2], 0, 19), "Choose the printer.");
}

TEST_F(HelpShowTest, CrossReferenceIsChosenByItsFirstLetter) {
  help_category_set(30);
  // The link begins with a capital S, so the menu must accept the letter in either case.
  const auto shots = show({'s', kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_NE(title_row(shots[0]).find("[ Setup String ]"), std::string::npos);
  EXPECT_EQ(inside_row(shots[0], 0, 22), "Codes for the printer.");
}

TEST_F(HelpShowTest, TwoCaretsShowOneAndStartNoCrossReference) {
  help_category_set(31);
  // A page without links runs no menu; the page loop reads the keys itself and ignores ENTER
  // without redrawing.
  const auto shots = show({kShot, keys::Enter, kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(inside_row(shots[0], 0, 6), "a ^ b ");
  EXPECT_EQ(attr_of(shots[0], 4, 11), 0x0E);
  EXPECT_EQ(shots[1], shots[0]);  // ENTER is no cross-reference to follow
}

TEST_F(HelpShowTest, EscWhileTheCrossReferenceMenuRunsLeavesHelp) {
  help_category_set(30);
  const Screen before = screen_testing::screen_cells();
  // With a link on the page, ESC goes to the menu first. No paging key was noted, so the menu's
  // end counts as ESC for the page too, and one key press leaves help.
  show({keys::Esc});
  EXPECT_EQ(screen_testing::screen_cells(), before);
}

TEST_F(HelpShowTest, PagingWorksWhileAPageHasCrossReferences) {
  help_category_set(33);
  // While the menu runs, paging works through hot keys that are bound only where a page follows or
  // precedes. The first PgUp and the second PgDn are therefore unbound and change nothing, while
  // the first PgDn ends the menu and turns the page.
  const auto shots = show({keys::PgUp, kShot, keys::PgDn, kShot, keys::PgDn, kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(inside_row(shots[0], 0, 16), "one Setup String");
  EXPECT_EQ(inside_row(shots[1], 0, 16), "two Printer Name");
  // The new page starts a new menu with the bar on its first link, at column 9 + 4 after "two ".
  EXPECT_EQ(attr_of(shots[1], 4, 13), 0x74);
  EXPECT_EQ(shots[2], shots[1]);
}

TEST_F(HelpShowTest, CrossReferenceToNoCategorySaysSoAndShowsTheCategoryAgain) {
  help_category_set(32);
  // ENTER follows the dead link and 'x' dismisses the message. The failed lookup leaves the offset
  // alone, so the same category is drawn again from its first page.
  const auto shots = show({keys::Enter, kShot, 'x', kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(inside_row(shots[0], 0, 33), "Help category not found:  Nowhere");
  EXPECT_EQ(inside_row(shots[0], 1, 24), "Press a key to continue.");
  EXPECT_EQ(inside_row(shots[1], 0, 15), "Go Nowhere now.");
}

// Each failure ends help after one key. The first message must fit the 63 inside columns: its 22
// characters before the path leave 41 for the path. The case with category 0 needs an empty help
// stack, since a non-zero entry there would be shown instead.
TEST_F(HelpShowTest, FailuresShowTheirMessageUntilAKey) {
  const struct {
    std::string what;
    std::string file;  // empty: no file at all
    int category;
    std::string line1;
    std::string line2;
  } cases[] = {
      {"missing file", "", 1, "Help file not found:  " + path(), "Press a key to continue."},
      {"first line not *I", build_file(kCategories, "*X no index\n"), 1,
       "Help category not found:  1", "Press a key to continue."},
      {"unknown category", build_file(kCategories), 7, "Help category not found:  7",
       "Press a key to continue."},
      {"no category", build_file(kCategories), 0, "No help category defined.",
       "Press a key to continue."},
  };
  for (const auto& c : cases) {
    // The file of the previous case must go first, or the missing-file case would still find it.
    std::filesystem::remove(path());
    if (!c.file.empty()) write_file(c.file);
    help_category_set(c.category);
    const Screen before = screen_testing::screen_cells();
    const auto shots = show({kShot, 'x'});
    ASSERT_EQ(shots.size(), 1u) << c.what;
    EXPECT_EQ(inside_row(shots[0], 0, 63).substr(0, c.line1.size()), c.line1) << c.what;
    EXPECT_EQ(inside_row(shots[0], 1, 63).substr(0, c.line2.size()), c.line2) << c.what;
    EXPECT_EQ(attr_of(shots[0], 4, 9), 0x0E) << c.what;
    // The early returns must put the screen back just as a normal ESC does.
    EXPECT_EQ(screen_testing::screen_cells(), before) << c.what;
  }
}

TEST_F(HelpShowTest, DamagedFilesShowWhatTheyCan) {
  const std::string good = build_file({{1, "Main Screen", "text without an end"}});
  std::string past_end = good;
  // Byte 13 + 35 is the most significant byte of the first record's offset.
  past_end[13 + 35] = '\x7F';  // the first offset far past the end
  // The cut at 30 bytes ends inside the first index record, which covers bytes 13 to 48. The run
  // of 500 carets is longer than a line may be, so it is read in pieces of at most 79.
  const std::string cases[] = {
      good,
      past_end,
      good.substr(0, 30),
      build_file({{1, "Main Screen", "^unclosed\n*P\n*P\n"}}),
      build_file({{1, "Main Screen", std::string(500, '^')}}),
  };
  for (const std::string& bytes : cases) {
    write_file(bytes);
    help_category_set(1);
    // The files leave help at different points: a message takes the first key, while a shown page
    // goes on until ESC. The keys left over are dropped afterwards, which is why show(), which
    // expects an empty script, is not used here.
    queue({keys::PgDn, keys::PgUp, 'x', keys::Esc, keys::Esc});
    help_show();  // leaves after a message or at the first ESC
    console.clear_script();
    EXPECT_EQ(win_count(), 0);
  }
}

TEST_F(HelpShowTest, CategoryZeroShowsTheTopmostNonZeroEntryOfTheStack) {
  // The 0 on top has to be skipped to reach 21. Showing 21 only borrows the entry: the current
  // category stays 0 and both entries stay on the stack.
  help_push(21);
  help_push(0);
  help_category_set(0);
  const auto shots = show({kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(inside_row(shots[0], 0, 24), "Type the phrase to find.");
  EXPECT_EQ(win_help_category(), 0);
  EXPECT_EQ(stack_depth(), 2);
}

TEST_F(HelpShowTest, OtherHotKeysAreOffWhileHelpShowsAndBackAfterwards) {
  int runs = 0;
  kbd_hotkey_set(keys::F5, [&runs](int) { ++runs; });
  // The cursor is switched on first so that there is something to restore, as help hides it while
  // it runs.
  cur_show();
  help_category_set(1);
  // Inside help both F5 and F1 arrive as plain keys that the page ignores, so F1 does not open a
  // second help window.
  show({keys::F5, keys::F1, keys::Esc});
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(cur_hidden());
  // Now F5 runs its routine within kbd_get and is swallowed; 'z' is the first key returned.
  console.keys({keys::F5, 'z'});
  EXPECT_EQ(kbd_get(), 'z');
  EXPECT_EQ(runs, 1);
}

TEST_F(HelpShowTest, MonochromeDisplayMapsTheAttributes) {
  platform::video_memory().set_mode(platform::kVideoModeMono);
  help_category_set(21);
  const auto shots = show({kShot, keys::Esc});
  ASSERT_EQ(shots.size(), 1u);
  // The expected values are mapped while the monochrome mode is still set, as the mapping depends
  // on the display in use.
  EXPECT_EQ(attr_of(shots[0], 3, 8), win_mono_attr(4));
  EXPECT_EQ(attr_of(shots[0], 4, 9), win_mono_attr(0x0E));
  platform::video_memory().set_mode(platform::kVideoModeColour);
}

TEST_F(HelpShowTest, StackRefusesAPushWhenFullAndAPopWhenEmpty) {
  help_category_set(5);
  // The entries count up from 100, so the value at the top tells the depth: 119 on top means 20
  // entries.
  for (int i = 0; i < kStackSize; ++i) EXPECT_EQ(help_push(100 + i), 0);
  EXPECT_EQ(help_push(999), -1);
  EXPECT_EQ(help_push_current(), -1);
  EXPECT_EQ(stack_depth(), kStackSize);
  EXPECT_EQ(stack_entry(kStackSize - 1), 119);
  EXPECT_EQ(win_help_category(), 5);
  // Pop takes 119 off and makes it current. Drop then discards 118, which leaves 117 on top.
  EXPECT_EQ(help_pop(), 0);
  EXPECT_EQ(win_help_category(), 119);
  EXPECT_EQ(help_drop(), 0);
  EXPECT_EQ(stack_entry(stack_depth() - 1), 117);
  while (stack_depth() > 0) help_drop();
  help_category_set(8);
  // On an empty stack both calls report -1 and the current category keeps its value.
  EXPECT_EQ(help_pop(), -1);
  EXPECT_EQ(help_drop(), -1);
  EXPECT_EQ(win_help_category(), 8);
  // help_enter pushes the current category and makes its own current.
  EXPECT_EQ(help_enter(21), 0);
  EXPECT_EQ(win_help_category(), 21);
  EXPECT_EQ(help_pop(), 0);
  EXPECT_EQ(win_help_category(), 8);
}

TEST_F(HelpShowTest, RemovingTheDefinitionEmptiesTheStackAndUnbindsF1) {
  help_push(3);
  help_define(nullptr, 0, 0, 0, 0, 0);
  EXPECT_EQ(stack_depth(), 0);
  EXPECT_EQ(win_help_category(), 0);
  // With the binding gone, F1 comes back to the caller like any other key.
  console.key(keys::F1);
  EXPECT_EQ(kbd_get(), keys::F1);
  // Defined again with a lower-case name: kept upper-cased.
  help_define((dir_ / "planifex.hlp").string().c_str(), keys::F1, 4, 0x0E, 0x0E, 0x74);
  // Comparing with path() also requires the directory part to come back unchanged.
  EXPECT_EQ(state().definition.file_name, path());
}

}  // namespace
}  // namespace help
