// Menus: the two-row main menu of the calendar, a vertical menu with
// handlers that push keys, sub-menus, disabled items, hooks, mouse.
#include "screen/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/video_memory.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;
using screen_testing::attr_at;
using screen_testing::row_attrs;
using screen_testing::row_text;

// Text attributes with the background in the high four bits and the foreground in the low four.
// The bar's 0x03 is the menu's 0x30 with the two swapped.
constexpr int kMenuAttr = 0x30;
constexpr int kPromptAttr = 0x1F;
constexpr int kHotkeyAttr = 0x3E;
constexpr int kBarAttr = 0x03;

// Row and column count from the inside of the menu window. The letter also serves as the item's
// tag, and blanks is the number of spaces put before the description to place it in its row.
struct MainItem {
  int row, col;
  const char* text;
  char letter;
  int help;
  int blanks;
  const char* description;
};

// clang-format off
const MainItem kMainMenu[] = {
    {0, 1, "Alarm", 'A', 2, 34, "Set alarm"},
    {0, 8, "Find", 'F', 3, 30, "Find a text string"},
    {0, 14, "Prtnote", 'P', 4, 22, "Send today's notes to the printer"},
    {0, 23, "eXport", 'X', 6, 22, "Export today's notes to ASCII file"},
    {0, 31, "Import", 'I', 7, 20, "Import ASCII file into today's notes"},
    {0, 39, "Delete", 'D', 8, 24, "Delete Highlighted day's notes"},
    {0, 47, "Condense", 'C', 9, 20, "Remove unused space from the database"},
    {0, 57, "raNge", 'N', 48, 22, "Print or export a range of notes"},
    {0, 64, "Shell", 'S', 11, 25, "Temporarily exit to the shell"},
    {0, 72, "Exit", 'E', 12, 18, "Terminate PLANIFEX and return to the shell"},
    {1, 2, "phOne list", 'O', 10, 23, "View or edit the telephone list"},
    {1, 14, "fixed Holiday", 'H', 16, 6, "Set a holiday that occurs on the same date of the month every year"},
    {1, 29, "Variable holiday", 'V', 23, 6, "Set a holiday that occurs on different dates of the month each year"},
    {1, 57, "seTup", 'T', 39, 27, "Set calendar parameters"},
    {1, 64, "prtcaL", 'L', 24, 31, "Print calendar"},
    {1, 72, "copY", 'Y', 47, 28, "Copy note to other days"},
};
// clang-format on

class MenuTest : public screen_testing::KitTest {
 protected:
  // The calendar's main menu over screen rows 0-2, columns 1-78.
  void build_main_menu() {
    // An ASSERT that fails here returns from this helper only, not from the test that called it,
    // and it compiles only because the helper returns void.
    ASSERT_NE(menu_begin(0, 1, 2, 78, kBorderNone, 0, kMenuAttr), 0);
    for (const MainItem& item : kMainMenu) {
      // The letter is passed twice, as select letter and as tag, so menu_get answers with the
      // letter of the chosen item. With no handler, choosing an item ends the menu at once.
      ASSERT_EQ(
          menu_item(item.row, item.col, item.text, item.letter, item.letter, 0, {}, 0, item.help),
          kWinOk);
      const std::string description =
          std::string(static_cast<std::size_t>(item.blanks), ' ') + item.description;
      // Applies to the item added last, so it has to follow its own menu_item call. All
      // descriptions share the third row, below the two rows of items.
      ASSERT_EQ(menu_item_text(2, 0, kPromptAttr, description), kWinOk);
    }
    // The bar starts on Exit. The first 7 is the layout with all three flags, while the later 7 is
    // the attribute of disabled items. A bar width of 0 makes the bar just as wide as each item's
    // text.
    ASSERT_EQ(menu_end('E', 7, 0, 0, kMenuAttr, kHotkeyAttr, 7, kBarAttr), kWinOk);
  }

  // Screen column of a main-menu item (the window starts at column 1).
  static int screen_col(int item_col) { return item_col + 1; }
};

TEST_F(MenuTest, MainMenuAnswersItsLetters) {
  const std::string letters = "AFPXIDCNSEOHVTLY";
  for (char letter : letters) {
    // Upper case, lower case and Alt must all choose the item. Adding 32 turns an ASCII capital
    // into its small letter, for example 'A' (65) into 'a' (97).
    for (std::uint16_t key : {keys::typed(static_cast<unsigned char>(letter)),
                              keys::typed(static_cast<unsigned char>(letter + 32)),
                              keys::alt(static_cast<char>(letter + 32))}) {
      SCOPED_TRACE(std::string(1, letter) + " key " + std::to_string(key));
      // menu_get closes the window and uses up the definition, so every key needs a newly built
      // menu.
      build_main_menu();
      console.key(key);
      EXPECT_EQ(menu_get(), letter);
      EXPECT_EQ(win_count(), 0);
    }
  }
}

TEST_F(MenuTest, MainMenuStartsOnExitWithItsDescriptionAndHelp) {
  int help_seen = -1;
  // The hot key runs inside the menu's own key read, so it sees the help category of the item
  // under the bar, which is 12 for Exit, and the menu goes on to the Esc.
  kbd_hotkey_set(keys::F1, [&](int) { help_seen = win_help_category(); });
  build_main_menu();
  console.keys({keys::F1, keys::Esc});
  EXPECT_EQ(menu_get(), -1);
  EXPECT_EQ(help_seen, 12);
}

TEST_F(MenuTest, MainMenuDrawsItemsHotLettersBarAndDescription) {
  const auto before = screen_testing::screen_cells();
  build_main_menu();
  std::string row0, row1, row2;
  // The one empty wait is when the idle handler reads the screen. It has to happen there, because
  // menu_get has given the rows back by the time it returns.
  console.idle().key(keys::Esc);
  kbd_idle_set([&] {
    row0 = row_text(0);
    row1 = row_text(1);
    row2 = row_text(2);
    // Hot letter of "eXport" and the bar on "Exit".
    EXPECT_EQ(attr_at(0, screen_col(23)), kMenuAttr);
    // "eXport" starts at inside column 23, so its 'e' keeps the item attribute and the 'X' at
    // column 24 is the first cell to match the select letter.
    EXPECT_EQ(attr_at(0, screen_col(24)), kHotkeyAttr);
    // Under the bar all four cells of "Exit" have the bar attribute, the select letter included.
    EXPECT_EQ(row_attrs(0, screen_col(72), 4), "03 03 03 03");
    EXPECT_EQ(attr_at(2, 1 + 21), kPromptAttr);
  });
  EXPECT_EQ(menu_get(), -1);
  EXPECT_EQ(row0.substr(1, 78),
            " Alarm  Find  Prtnote  eXport  Import  Delete  Condense  raNge  Shell   Exit  ");
  EXPECT_EQ(row1.substr(1, 78),
            "  phOne list  fixed Holiday  Variable holiday            seTup  prtcaL  copY  ");
  // 18 blanks and the 42 characters of the text fill the 60 columns compared.
  EXPECT_EQ(row2.substr(1, 60), std::string(18, ' ') + "Terminate PLANIFEX and return to the shell");
  EXPECT_EQ(screen_testing::screen_cells(), before);  // the menu gives the rows back
}

TEST_F(MenuTest, ArrowsFollowTheLayoutAndEnterChooses) {
  struct Case {
    std::vector<std::uint16_t> moves;
    int expected;
  };
  // Every case starts from Exit, the last item of the first row. Left and Right follow the order
  // of the items across rows, while Up and Down look for the nearest column: two steps left is
  // "raNge" at column 57, and Down from there reaches "seTup", also at column 57. Home, then Down
  // goes from column 1 to "phOne list" at column 2.
  const Case cases[] = {
      {{keys::Right}, 'O'},  // past the end of row 0 to the next row
      {{keys::Left}, 'S'},
      {{keys::Down}, 'Y'},  // nearest column on the row below
      {{keys::Left, keys::Down}, 'L'},
      {{keys::Left, keys::Left, keys::Down}, 'T'},
      {{keys::Home}, 'A'},
      {{keys::Home, keys::Left}, 'Y'},  // wraps to the last item
      {{keys::Down, keys::Down}, 'E'},  // and from the last row to the first
      {{keys::Home, keys::Down}, 'O'},
      {{keys::End, keys::Up}, 'E'},
  };
  for (const Case& c : cases) {
    build_main_menu();
    for (std::uint16_t key : c.moves) console.key(key);
    console.key(keys::Enter);
    EXPECT_EQ(menu_get(), c.expected);
  }
}

TEST_F(MenuTest, DescriptionFollowsTheBar) {
  build_main_menu();
  std::vector<std::string> lines;
  kbd_idle_set([&] { lines.push_back(row_text(2, 1, 78)); });
  // An empty wait before each key lets the idle handler record the description row three times: on
  // Exit, after Home and after Right.
  console.idle().key(keys::Home).idle().key(keys::Right).idle().key(keys::Esc);
  menu_get();
  // Stops the test here if a record is missing, since the lines below index into the vector.
  ASSERT_EQ(lines.size(), 3u);
  // 34 blanks, 9 characters and 35 blanks make up the 78 columns of the window.
  EXPECT_EQ(lines[1], std::string(34, ' ') + "Set alarm" + std::string(35, ' '));
  EXPECT_EQ(lines[2].substr(0, 48), std::string(30, ' ') + "Find a text string");
  EXPECT_EQ(lines[2].substr(48), std::string(30, ' '));
}

TEST_F(MenuTest, MouseClicksChooseItemsAndRightButtonLeaves) {
  mouse_init();
  // An item is hit from its first column to its last; a click beside it
  // (then ESC) chooses nothing.
  const struct {
    // Screen positions, unlike the item table. "Alarm" at inside column 1 covers screen columns 2
    // to 6, columns 7 and 8 are blank, and "Find" starts at 9.
    int row, col;
    int expected;
  } clicks[] = {
      {1, screen_col(57) + 2, 'T'},  // inside "seTup"
      {0, screen_col(1), 'A'},       // the first and the last column of "Alarm"
      {0, screen_col(1) + 4, 'A'},
      {0, screen_col(1) + 5, -1},  // the blanks between "Alarm" and "Find"
      {0, screen_col(8) - 1, -1},
      {0, screen_col(8), 'F'},
      {0, screen_col(72) + 3, 'E'},  // the last column of "Exit", and the one after
      {0, screen_col(72) + 4, -1},
      {2, 5, -1},  // the description row
  };
  for (const auto& c : clicks) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.col);
    build_main_menu();
    console.click(c.row, c.col);
    // A click that misses leaves the menu running, so the Esc is what ends it and gives the -1.
    if (c.expected == -1) console.key(keys::Esc);
    EXPECT_EQ(menu_get(), c.expected);
  }
  // Items side by side: the next item's first column is its own.
  const struct {
    int col;
    int expected;
  } adjacent[] = {{6, 1}, {8, 1}, {9, 2}, {11, 2}, {12, -1}};
  for (const auto& c : adjacent) {
    SCOPED_TRACE(testing::Message() << "column " << c.col);
    menu_begin(5, 5, 7, 20, kBorderSingle, 7, 7);  // inside from row 6, column 6
    // "One" covers screen columns 6 to 8 and "Two" columns 9 to 11, with no gap between them.
    // Column 12 is still inside the window but belongs to neither.
    menu_item(0, 0, "One", 'O', 1);
    menu_item(0, 3, "Two", 'T', 2);
    menu_end(1, kMenuAcross, 0, kMenuTextLeft, 0x07, 0x0F, 0x07, 0x70);
    console.click(6, c.col);
    if (c.expected == -1) console.key(keys::Esc);
    EXPECT_EQ(menu_get(), c.expected);
  }
  build_main_menu();
  // The click on the description row chooses nothing, and the release of the right button then
  // ends the menu without an Esc.
  console.click(2, 5).mouse(platform::MouseAction::Release, platform::MouseButton::Right, 0, 0);
  EXPECT_EQ(menu_get(), -1);
}

TEST_F(MenuTest, DisabledItemsAreShownButSkipped) {
  menu_begin(5, 5, 10, 30, kBorderSingle, 0x07, 0x07);
  menu_item(0, 0, "First", 'F', 1);
  menu_item(1, 0, "Second", 'S', 2, kMenuItemDisabled);
  menu_item(2, 0, "Third", 'T', 3);
  // The start tag names the disabled item, so the bar goes to the first choosable one, "First".
  menu_end(2, kMenuUpDown, 10, kMenuTextLeft, 0x07, 0x0F, 0x08, 0x70);
  std::string attrs;
  // Inside row 1 is screen row 7. The cells of "Second" show the disabled attribute 0x08, where a
  // bar on it would give 0x70.
  kbd_idle_set([&] { attrs = row_attrs(7, 6, 2); });
  // The 's' of the disabled item does nothing, Down goes from "First" past "Second" to "Third",
  // and Enter chooses that.
  console.idle().keys({'s', keys::Down, keys::Enter});
  EXPECT_EQ(menu_get(), 3);
  EXPECT_EQ(attrs, "08 08");
}

TEST_F(MenuTest, HandlersKeepTheMenuRunningAndCanEndIt) {
  // A vertical menu whose choices move the bar on by pushing Down, with a
  // sub-menu whose ESC also ends the outer menu.
  std::vector<int> chosen;
  auto next = [&](int tag) {
    chosen.push_back(tag);
    // Returning 0 keeps the menu running, and the pushed Down is read before the next scripted
    // key, so the bar has moved on by then.
    kbd_push(keys::Down);
    return 0;
  };
  auto sub_menu = [&](int) {
    menu_begin(6, 23, 8, 57, kBorderSingle, 4, 0x30);
    menu_item(0, 1, "Sun", 'S', 1);
    menu_item(0, 6, "Mon", 'M', 2);
    menu_end(1, kMenuAcross | kMenuWrap, 0, 0, 0x30, 0x3E, 7, 0x03);
    // ESC in the sub-menu ends only the sub-menu. Pushing another one makes the outer menu read it
    // as soon as this handler has returned 0.
    if (menu_get() < 0) kbd_push(keys::Esc);
    return 0;
  };
  auto build = [&] {
    menu_begin(10, 32, 16, 47, kBorderSingle, 0x34, 0x30);
    menu_item(0, 0, " Day of week", 'D', 'D', 0, sub_menu);
    menu_item(1, 0, " which One", 'O', 'O', 0, next);
    menu_item(2, 0, " which Month", 'M', 'M', 0, next);
    // The non-zero result only says that the menu is to end; menu_get returns the tag 'A', not the
    // 1.
    menu_item(3, 0, " Accept", 'A', 'A', 0, [](int) { return 1; });
    menu_end('D', kMenuUpDown | kMenuWrap, 14, 0, 0x30, 0x3E, 7, 0x03);
  };
  build();
  // 'o' chooses "which One" and its Down moves the bar to "which Month". The first Enter chooses
  // that and its Down moves on to "Accept", which the second Enter chooses.
  console.keys({'o', keys::Enter, keys::Enter});
  EXPECT_EQ(menu_get(), 'A');
  EXPECT_EQ(chosen, (std::vector<int>{'O', 'M'}));
  EXPECT_EQ(win_count(), 0);

  build();
  // Enter opens the sub-menu, since the bar starts on "Day of week". One scripted Esc ends both
  // menus, the second being pushed by the handler.
  console.keys({keys::Enter, keys::Esc});
  EXPECT_EQ(menu_get(), -1);
  EXPECT_EQ(win_count(), 0);
}

TEST_F(MenuTest, HooksRunWhenTheBarArrivesAndLeaves) {
  std::vector<std::string> log;
  menu_begin(0, 0, 4, 20, kBorderSingle, 7, 7);
  for (int tag : {1, 2}) {
    menu_item(tag - 1, 0, tag == 1 ? "One" : "Two", tag == 1 ? 'O' : 'T', tag, 0, {}, 0, 20 + tag);
    // The hooks go to the item just added, so they are set within the same pass of the loop.
    menu_item_hooks([&log](int t) { log.push_back("before " + std::to_string(t)); },
                    [&log](int t) { log.push_back("after " + std::to_string(t)); });
  }
  menu_end(1, kMenuUpDown, 0, 0, 7, 15, 7, 0x70);
  console.keys({keys::Down, keys::Enter});
  EXPECT_EQ(menu_get(), 2);
  // Showing the bar at the start counts as arriving on item 1, and ending the menu with Enter
  // counts as leaving item 2.
  EXPECT_EQ(log, (std::vector<std::string>{"before 1", "after 1", "before 2", "after 2"}));
}

TEST_F(MenuTest, ItemHotKeyChoosesFromAnywhereAndWiderBarsPlaceText) {
  menu_begin(0, 0, 4, 20, kBorderSingle, 7, 7);
  menu_item(0, 0, "Left", 'L', 1);
  menu_item(1, 0, "Mid", 'M', 2, 0, {}, keys::F5);
  // "Left" has 4 characters in a bar of 7. Of the 3 columns to spare, one goes before the text and
  // two after it.
  menu_end(1, kMenuUpDown, 7, kMenuTextCentre, 0x07, 0x0F, 0x07, 0x70);
  std::string bar;
  kbd_idle_set([&] { bar = row_text(1, 1, 7); });
  // F5 chooses "Mid" while the bar is still on "Left", with no arrow key in between.
  console.idle().key(keys::F5);
  EXPECT_EQ(menu_get(), 2);
  EXPECT_EQ(bar, " Left  ");
}

// No key is scripted: without a definition menu_get returns without reading one.
TEST_F(MenuTest, MenuWithoutDefinitionGivesMinusOne) { EXPECT_EQ(menu_get(), -1); }

}  // namespace

namespace {

class SetupMenuTest : public MenuTest {};

TEST_F(SetupMenuTest, LongDescriptionsFillTwoRowsOfANarrowMenu) {
  // The setup menu: 35 columns inside, descriptions of 70 characters.
  ASSERT_NE(menu_begin(9, 22, 18, 58, kBorderSingle, kBarAttr, kMenuAttr), 0);
  win_title("[ Planifex Setup ]", kTitleCentre, kBarAttr);
  menu_item(1, 4, "Nag string", 'N', 'N', 0, {}, 0, 25);
  menu_item_text(6, 0, kPromptAttr,
                 " Define characters for unfinished           TO DO list items         ");
  menu_item(1, 19, "notes Printer", 'P', 'P', 0, {}, 0, 58);
  menu_item_text(6, 0, kPromptAttr,
                 " Define the printer to be used for            printing notes         ");
  menu_item(4, 4, "Quit", 'Q', 'Q', 0, {}, 0, 62);
  menu_item_text(6, 0, kPromptAttr,
                 "          Quit setup and             return to the calendar display  ");
  menu_end('N', 7, 0, 0, kMenuAttr, kHotkeyAttr, 7, kBarAttr);
  std::vector<std::string> rows;
  kbd_idle_set([&] {
    // The window's inside starts at screen row 10, column 23, and is 35 columns wide. A
    // description at inside row 6 therefore begins on screen row 16, and what does not fit there
    // goes on in row 17.
    rows.push_back(row_text(16, 23, 35));
    rows.push_back(row_text(17, 23, 35));
  });
  // Two empty waits with two rows read in each give the four entries checked below: "Nag string"
  // first, then "notes Printer" after Right. The 'q' then chooses Quit directly.
  console.idle().key(keys::Right).idle().key('q');
  EXPECT_EQ(menu_get(), 'Q');
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0], " Define characters for unfinished  ");
  EXPECT_EQ(rows[1], std::string(9, ' ') + "TO DO list items" + std::string(10, ' '));
  // The second description has replaced the first in both rows, the continuation row as well.
  EXPECT_EQ(rows[2], " Define the printer to be used for ");
  EXPECT_EQ(rows[3], std::string(11, ' ') + "printing notes" + std::string(10, ' '));
}

}  // namespace

namespace {

TEST_F(MenuTest, MenuOverAnOpenWindowLeavesTheWindowOpen) {
  const int page = win_open(3, 8, 23, 72, kBorderDouble, 4, 4);
  win_print_at(0, 0, 0x0E, "See Printer Name and Setup String.");
  // Set before the menu starts, so that the last check can tell whether the menu puts the window's
  // own category back.
  win_help_category_set(1);
  ASSERT_EQ(menu_begin_in(page), page);
  // The items lie exactly over the words already printed: in the sentence "Printer Name" starts at
  // column 4 and "Setup String" at column 21. Tag 0 is a valid choice here, as only -1 stands for
  // leaving.
  menu_item(0, 4, "Printer Name", 'P', 0, 0, {}, 0, 52);
  menu_item(0, 21, "Setup String", 'S', 1, 0, {}, 0, 53);
  // Items, select letters and disabled items all use the page's text attribute 0x0E, so only the
  // bar stands out from the page.
  menu_end(0, kMenuAcross | kMenuWrap, 0, 0, 0x0E, 0x0E, 0x0E, 0x74);
  int help_seen = 0;
  kbd_hotkey_set(keys::F1, [&](int) { help_seen = win_help_category(); });
  std::string bar;
  kbd_idle_set([&] { bar = row_attrs(4, 9 + 21, 2); });
  // Right moves the bar to "Setup String", F1 records its help category 53, the empty wait records
  // the bar's cells, and Enter chooses tag 1.
  console.key(keys::Right).key(keys::F1).idle().key(keys::Enter);
  EXPECT_EQ(menu_get(), 1);
  EXPECT_EQ(help_seen, 53);
  EXPECT_EQ(bar, "74 74");
  EXPECT_EQ(win_count(), 1);
  EXPECT_EQ(row_text(4, 9, 34), "See Printer Name and Setup String.");
  // The bar is gone from the words, which are back in the item attribute in a window that is still
  // open.
  EXPECT_EQ(row_attrs(4, 9 + 21, 2), "0E 0E");
  EXPECT_EQ(win_help_category(), 1);
}

}  // namespace
