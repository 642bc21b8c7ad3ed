// The command and key tables on the scripted console: which keys reach which
// row, the menu built from the rows, the help category around every command
// by its letter and from the menu, ENTER and ESC by the loop's mode, and the
// rows without handler doing nothing.
#include "main/commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "help/help.h"
#include "main/command_dispatch.h"
#include "main/main_loop.h"
#include "main/main_screen_testing.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"

namespace {

using main_testing::MainScreenTest;
using screen_testing::attr_at;
using screen_testing::row_attrs;
using screen_testing::row_text;
namespace keys = platform::keys;

// Queues keys on a scripted console, runs the main loop one pass at a time, and compares what
// happened with the data in the command table, which serves as both the subject and the source of
// expected results. Three of the tests first replace handlers with recorders, so that a pass shows
// which row was reached, with what flag or at what help depth. The menu test puts its checks in
// the keyboard's idle callback instead, because the menu opens and closes within a single pass.
// Keys must be queued before the pass that is to read them.
char lower(char letter) {
  // tolower is undefined for negative values other than EOF, and a plain char may be signed, hence
  // the cast.
  return static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
}

// An attribute over a width as row_attrs prints it.
std::string attrs_of(int attr, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) {
    // Room for a blank, two hex digits and the terminator. Attribute 0x1F over width 3 gives "1F
    // 1F 1F", with no blank before the first.
    char cell[4];
    std::snprintf(cell, sizeof cell, i == 0 ? "%02X" : " %02X", attr);
    text += cell;
  }
  return text;
}

// Pairs a bit of a row's ways with the function that makes the key code for a letter typed that
// way. The field is a plain function pointer, so the lambdas in the table can't capture anything.
struct Way {
  std::uint8_t bit;
  const char* name;
  std::uint16_t (*key)(char letter);
};

constexpr Way kWays[] = {
    {kLetterLower, "lower case",
     [](char letter) { return keys::typed(static_cast<unsigned char>(lower(letter))); }},
    {kLetterUpper, "upper case",
     [](char letter) { return keys::typed(static_cast<unsigned char>(letter)); }},
    {kLetterCtrl, "Ctrl", [](char letter) { return keys::ctrl(letter); }},
    {kLetterAlt, "Alt", [](char letter) { return keys::alt(letter); }},
};

// The row a key is to reach by the table's own data: a row's further key
// first, else the row of the letter when the way typed is one of its ways.
char expected_row(std::uint16_t key, char letter, std::uint8_t way) {
  // The further keys of all rows are searched before the letter is looked up, so a key claimed by
  // one row wins over the row of the letter it is typed with.
  for (const MainCommand& command : main_commands()) {
    if (command.also_key == key) return command.letter;
  }
  const MainCommand* command = main_command(letter);
  // 0 covers both a letter without a row and a row that doesn't accept this way of typing.
  return command != nullptr && (command->ways & way) != 0 ? command->letter : 0;
}

// Tries 26 letters in 4 ways, 104 keys in all, with one loop pass for each.
TEST_F(MainScreenTest, EveryLetterReachesItsRowByTheWaysTheRowGivesAndNoOther) {
  struct Reached {
    char letter;
    bool ask;
  };
  std::vector<Reached> reached;
  for (MainCommand& command : main_commands()) {
    // The letter is copied into the recorder, while the vector is held by reference and so has to
    // outlive every pass below.
    command.handler = [&reached, letter = command.letter](const CommandContext&,
                                                          bool ask) -> CommandOutcome {
      reached.push_back({letter, ask});
      return records::kGoOn;
    };
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (const Way& way : kWays) {
      // Emptied for each key, so that the size check below counts the handlers run by this key
      // alone.
      reached.clear();
      const std::uint16_t key = way.key(letter);
      console.key(key);
      EXPECT_TRUE(main_loop_pass());
      const char expected = expected_row(key, letter, way.bit);
      SCOPED_TRACE(std::string(1, letter) + " by " + way.name);
      if (expected == 0) {
        // The message is built only when the check fails, so front() is never called on an empty
        // vector.
        EXPECT_TRUE(reached.empty()) << "reached " << reached.front().letter;
        continue;
      }
      ASSERT_EQ(reached.size(), 1u);
      EXPECT_EQ(reached[0].letter, expected);
      // A command asks first only when started by its letter.
      EXPECT_EQ(reached[0].ask, main_command(expected)->question == Question::kByLetter);
    }
  }
}

// Asks the lookup directly, without a loop pass. Backspace, Tab, Ctrl-ENTER and ENTER carry the
// same character codes as Ctrl-H, Ctrl-I, Ctrl-J and Ctrl-M (8, 9, 10 and 13), so a lookup going
// by the character alone would take them for commands.
TEST_F(MainScreenTest, KeysThatAreNoPlainLetterCommand) {
  // clang-format off
  const struct Case {
    const char* name;
    std::uint16_t key;
    char reaches;  // 0: no command row
  } cases[] = {
      {"Alt-X is exit",               keys::AltX,           'E'},
      {"Ctrl-X exports",              keys::ctrl('x'),      'X'},
      {"Alt-C condenses",             keys::alt('c'),       'C'},
      {"Ctrl-C is Ctrl-Break",        keys::ctrl('c'),      0},
      {"Alt-E exits",                 keys::alt('e'),       'E'},
      {"Ctrl-H is the H of holidays", keys::ctrl('h'),      'H'},
      {"Backspace is no Ctrl-H",      keys::Backspace,      0},
      {"ENTER is no Ctrl-M",          keys::Enter,          0},
      {"Ctrl-ENTER is no Ctrl-J",     keys::CtrlEnter,      0},
      {"Tab is no Ctrl-I",            keys::Tab,            0},
      {"a letter without command",    keys::typed('q'),     0},
      {"a function key",              keys::F5,             0},
      {"the slash",                   keys::Slash,          0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const MainCommand* command = letter_command_for(c.key);
    EXPECT_EQ(command == nullptr ? 0 : command->letter, c.reaches) << c.name;
  }
}

TEST_F(MainScreenTest, MenuShowsEveryRowAtItsPlaceWithItsDescriptionAndHelp) {
  const ParameterRecord& p = settings;
  // The bar swaps the menu's colours: the foreground moves to the high four bits, and the mask
  // clears bit 7. With foreground 15 and background 1, 0xF0 becomes 0x70 and the result is 0x71.
  const int bar_attr = p.byte(param::menu_bg) | ((p.byte(param::menu_fg) * 16) & 0x7F);
  const int hotkey_attr = p.byte(param::menu_hotkey_attr);
  std::vector<const MainCommand*> items;
  for (const MainCommand& command : main_commands()) {
    if (command.menu.shown()) items.push_back(&command);
  }
  std::set<char> seen;
  int steps = 0;
  kbd_idle_set([&] {
    // Ends the menu if the bar never reaches every item. An ASSERT below leaves only this
    // callback, without pushing a key, and this limit ends that case too.
    if (++steps > 2 * static_cast<int>(items.size())) {
      kbd_push(keys::Esc);
      return;
    }
    const MainCommand* current = nullptr;
    for (const MainCommand* command : items) {
      const MainMenuItem& item = command->menu;
      const int text_width = static_cast<int>(item.text.size());
      SCOPED_TRACE(std::string(1, command->letter));
      EXPECT_EQ(row_text(item.row, item.col + 1, text_width), item.text);
      // The item under the bar is known only by its colour, which must cover the full width of its
      // text.
      if (row_attrs(item.row, item.col + 1, text_width) == attrs_of(bar_attr, text_width)) {
        EXPECT_EQ(current, nullptr) << "two items under the bar";
        current = command;
        continue;
      }
      // Off the bar, the select letter stands out in the hot-key colour.
      const std::size_t at = item.text.find(command->letter);
      ASSERT_NE(at, std::string_view::npos);
      EXPECT_EQ(attr_at(item.row, item.col + 1 + static_cast<int>(at)), hotkey_attr);
    }
    ASSERT_NE(current, nullptr);
    const std::string line = current->menu.description_line();
    // Comparing all 78 columns catches remains of a longer description shown before: a line of 30
    // characters must be followed by 48 blanks. The line may not exceed 78, or the unsigned
    // subtraction wraps.
    EXPECT_EQ(row_text(2, 1, 78), line + std::string(78 - line.size(), ' ')) << current->letter;
    EXPECT_EQ(help::current_category(), current->menu.help_category) << current->letter;
    seen.insert(current->letter);
    // seen is a set, so an item visited twice doesn't count twice, and ESC comes only once each
    // item has been under the bar.
    kbd_push(seen.size() == items.size() ? keys::Esc : keys::Right);
  });
  // This ESC opens the menu. The one pushed by the callback closes it, within the same pass.
  console.key(keys::Esc);
  EXPECT_TRUE(main_loop_pass());
  EXPECT_EQ(seen.size(), items.size());
  // The bar starts on "Exit".
  EXPECT_TRUE(seen.contains('E'));
  EXPECT_EQ(help::stack_depth(), 0);
}

// The mode a command's fake starts, as the real command does, with the help
// category of the mode.
struct ModeStart {
  char letter;
  // A pointer to member, so that one fake handler can switch on whichever mode the table names.
  std::int16_t LoopState::*flag;
  int help_category;
};
constexpr ModeStart kModeStarts[] = {
    {'N', &LoopState::range_mode, 48},
    {'Y', &LoopState::copy_mode, 47},
};

const ModeStart* mode_start_of(char letter) {
  for (const ModeStart& start : kModeStarts) {
    if (start.letter == letter) return &start;
  }
  return nullptr;
}

TEST_F(MainScreenTest, HelpIsCategoryOneAfterEveryCommandByLetterAndFromTheMenu) {
  // -1 means that no handler ran, which differs from both depths expected below.
  int depth_inside = -1;
  for (MainCommand& command : main_commands()) {
    command.handler = [&depth_inside, letter = command.letter](const CommandContext& context,
                                                               bool) -> CommandOutcome {
      depth_inside = help::stack_depth();
      if (const ModeStart* start = mode_start_of(letter)) {
        context.loop.*(start->flag) = 1;
        help_category_set(start->help_category);
      }
      return records::kGoOn;
    };
  }
  for (const MainCommand& command : main_commands()) {
    for (const bool from_menu : {false, true}) {
      if (from_menu && !command.menu.shown()) continue;
      SCOPED_TRACE(std::string(1, command.letter) + (from_menu ? " from the menu" : " by letter"));
      depth_inside = -1;
      // ESC opens the menu and the letter then picks the item. One pass reads both keys.
      if (from_menu) console.key(keys::Esc);
      console.text(std::string(1, lower(command.letter)));
      EXPECT_TRUE(main_loop_pass());
      // Starting from the menu pushes the help category for any row; starting by letter does so
      // unless the row leaves help untouched.
      const bool pushed = from_menu || command.help != CommandHelp::kUntouched;
      EXPECT_EQ(depth_inside, pushed ? 1 : 0);
      if (command.help == CommandHelp::kKeptForMode) {
        ASSERT_NE(mode_start_of(command.letter), nullptr);
        EXPECT_EQ(help::stack_depth(), 1);
        EXPECT_NE(loop_mode(), kOutsideModes);
        // The mode outlasts the command, so a second pass with ESC has to end it before the next
        // command is tried.
        console.key(keys::Esc);
        EXPECT_TRUE(main_loop_pass());
        EXPECT_EQ(loop_mode(), kOutsideModes);
      }
      EXPECT_EQ(help::stack_depth(), 0);
      EXPECT_EQ(help::current_category(), 1);
      EXPECT_TRUE(f1_opens_help());
    }
  }
}

TEST_F(MainScreenTest, EnterAndEscapeFollowTheLoopsMode) {
  std::vector<std::string> ran;
  auto record = [&](const char* name) {
    // The name is captured by value because record's parameter is gone by the time the handler
    // runs.
    return [&ran, name](const CommandContext&, bool) -> CommandOutcome {
      ran.push_back(std::string(name) + " at depth " + std::to_string(help::stack_depth()));
      return records::kGoOn;
    };
  };
  key_handler_of(keys::Enter, kInRangeMode) = record("range step");
  key_handler_of(keys::Enter, kInCopyMode) = record("copy to day");
  key_handler_of(keys::Enter, kOutsideModes) = record("open note");
  // Set for copy mode only, yet the cases expect it for ESC and / in both modes, so all four must
  // lead to this one handler.
  key_handler_of(keys::Esc, kInCopyMode) = record("leave mode");
  const GridCell& cell = grid_cells()[day_cell(12)];

  // clang-format off
  const struct Case {
    const char* name;
    std::int16_t LoopState::*mode;  // null: outside the modes
    int key;                        // kKeyMouseLeft: a click on August 12
    const char* runs;
    bool leaves_mode;
  } cases[] = {
      {"ENTER outside",       nullptr,                 keys::Enter,   "open note at depth 1",   false},
      {"click outside",       nullptr,                 kKeyMouseLeft, "open note at depth 1",   false},
      {"ENTER in range mode", &LoopState::range_mode,  keys::Enter,   "range step at depth 1",  false},
      {"ENTER in copy mode",  &LoopState::copy_mode,   keys::Enter,   "copy to day at depth 1", false},
      {"click in copy mode",  &LoopState::copy_mode,   kKeyMouseLeft, "copy to day at depth 1", false},
      {"ESC in copy mode",    &LoopState::copy_mode,   keys::Esc,     "leave mode at depth 1",  true},
      {"/ in copy mode",      &LoopState::copy_mode,   keys::Slash,   "leave mode at depth 1",  true},
      {"ESC in range mode",   &LoopState::range_mode,  keys::Esc,     "leave mode at depth 1",  true},
      {"/ in range mode",     &LoopState::range_mode,  keys::Slash,   "leave mode at depth 1",  true},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ran.clear();
    if (c.mode != nullptr) {
      // As copy and range mode are started: category 1 kept pushed, the
      // mode's own current, the start date awaited.
      help_push_current();
      // 47 stands in for range mode as well. The cases check the depth while the mode lasts, and
      // the category only after it is left.
      help_category_set(47);
      loop.*(c.mode) = 1;
      loop.range_awaiting_start = 1;
    }
    if (c.key == kKeyMouseLeft) {
      // A click goes to the console as a screen position inside the day's cell, not as a key code.
      console.click(cell.row + 1, cell.col + 4);
    } else {
      console.key(static_cast<std::uint16_t>(c.key));
    }
    EXPECT_TRUE(main_loop_pass());
    // Outside the modes ENTER pushes the category itself; in them the
    // mode's push is the one on the stack.
    EXPECT_EQ(ran, std::vector<std::string>{c.runs});
    // The recorder changes nothing itself, so the cleared flags and the popped category are the
    // work of the loop.
    if (c.leaves_mode) {
      EXPECT_EQ(loop.copy_mode, 0);
      EXPECT_EQ(loop.range_mode, 0);
      EXPECT_EQ(loop.range_awaiting_start, 0);
      EXPECT_EQ(help::stack_depth(), 0);
      EXPECT_EQ(help::current_category(), 1);
    } else if (c.mode != nullptr) {
      EXPECT_EQ(loop.*(c.mode), 1);
      EXPECT_EQ(help::stack_depth(), 1);
      // The recorders leave the mode on, so it is undone by hand here. Otherwise the next case
      // would start inside a mode and one level too deep.
      loop.*(c.mode) = 0;
      loop.range_awaiting_start = 0;
      help_pop();
    } else {
      EXPECT_EQ(help::stack_depth(), 0);
    }
  }
}

TEST_F(MainScreenTest, CommandsWithoutHandlerDoNothingByLetterOrFromTheMenu) {
  for (const MainCommand& command : main_commands()) {
    // Relies on the handlers as the fixture sets them up; rows that have one are skipped.
    if (command.handler) continue;
    for (const bool from_menu : {false, true}) {
      if (from_menu && !command.menu.shown()) continue;
      SCOPED_TRACE(std::string(1, command.letter) + (from_menu ? " from the menu" : " by letter"));
      // Taken before the menu opens, so the menu must also restore every cell it covered.
      const auto before = screen_testing::screen_cells();
      if (from_menu) console.key(keys::Esc);
      console.text(std::string(1, lower(command.letter)));
      EXPECT_TRUE(main_loop_pass());
      EXPECT_EQ(screen_testing::screen_cells(), before);
      EXPECT_EQ(help::stack_depth(), 0);
      EXPECT_EQ(help::current_category(), 1);
      EXPECT_EQ(loop_mode(), kOutsideModes);
    }
  }
}

}  // namespace
