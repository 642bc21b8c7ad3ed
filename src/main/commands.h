// The main screen's commands as two tables, read by the key dispatch, the
// main menu and the tests.
//
// The command table has a row per command letter: the ways of typing the
// letter that reach it, a further key that reaches it, what starting it does
// with the help category, whether its letter asks first, its handler, and
// its item of the main menu. The key table says what ENTER and ESC (or "/")
// do in each mode of the loop.
//
// Invariants:
//  1. A letter has one row; the menu tags its items with their letters.
//  2. A key reaches at most one row: a key row (for the loop's mode), a
//     row's further key, or the row of the letter typed, in this order.
//  3. A row without handler is a command the program does not carry out:
//     its key and its menu item do nothing; only the loop's own work (the
//     menu's help pop, leaving a mode) still happens.
//
// A handler receives what its command works on (CommandContext) and hands
// its subsystem what that uses, so that no command reaches for the program's
// state itself. It gives back whether the program goes on or ends: an end
// travels up through the loop to main, the one place the program ends.
//
// Adding a command: write its handler in its subsystem and name it in the
// command's row in commands.cc.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// What a command works on: the highlighted day (a command that moves the
// highlight changes it), the settings, and the loop's state (its modes and
// the copy's note), all of them main's. Each command opens the stores it
// needs for its own length.
struct CommandContext {
  CalendarDate& day;
  ParameterRecord& settings;
  LoopState& loop;
};

// What a command gives back: kGoOn, or the end of the program.
using CommandOutcome = records::Outcome<>;

// Carries out a command. ask is set when the command is to ask its
// confirmation question first.
using CommandHandler = std::function<CommandOutcome(const CommandContext& context, bool ask)>;

// The ways of typing a command letter (bits of MainCommand::ways).
inline constexpr std::uint8_t kLetterLower = 1;
inline constexpr std::uint8_t kLetterUpper = 2;
inline constexpr std::uint8_t kLetterCtrl = 4;
inline constexpr std::uint8_t kLetterAlt = 8;
inline constexpr std::uint8_t kLetterAnyWay =
    kLetterLower | kLetterUpper | kLetterCtrl | kLetterAlt;

// What starting a command does with the help category. The main menu pushes
// category 1 before it opens and pops it after the chosen command, except
// after a command whose help is kept for its mode.
enum class CommandHelp : std::uint8_t {
  kUntouched,    // started by its key: the stack is left alone
  kPushPop,      // started by its key: the current category is pushed before and popped after
  kKeptForMode,  // pushed before; stays pushed until the mode the command starts ends
};

// Whether a command asks its confirmation question. Started by its letter on
// the main screen (hotkey_context 1) it asks; chosen from the menu
// (hotkey_context 0) it counts as confirmed.
enum class Question : std::uint8_t { kNever, kByLetter };

// An item of the main menu, at a position of the menu window (rows 0 and 1),
// with its description shown on the window's row 2 while it is current and
// its help category current meanwhile.
struct MainMenuItem {
  int row = -1;  // -1: the command has no menu item
  int col = 0;
  std::string_view text;
  int help_category = 0;
  int leading_blanks = 0;
  std::string_view description;

  bool shown() const { return row >= 0; }
  // The description as the menu shows it: after its leading blanks.
  std::string description_line() const {
    return std::string(static_cast<std::size_t>(leading_blanks), ' ') + std::string(description);
  }
};

struct MainCommand {
  char letter = 0;             // upper case
  std::uint8_t ways = 0;       // kLetter* bits: the ways of typing the letter that reach it
  std::uint16_t also_key = 0;  // another key that reaches it; 0 for none
  CommandHelp help = CommandHelp::kUntouched;
  Question question = Question::kNever;
  CommandHandler handler;
  MainMenuItem menu;
};

// The modes of the loop (bits of MainKeyCommand::modes). Range mode counts
// before copy mode; the two are never on together.
inline constexpr std::uint8_t kOutsideModes = 1;
inline constexpr std::uint8_t kInCopyMode = 2;
inline constexpr std::uint8_t kInRangeMode = 4;

// What the loop does after a key row's handler.
enum class AfterKey : std::uint8_t {
  kNothing,
  // Leaves copy or range mode: clears both mode flags, pops the help
  // category the mode's command kept pushed and makes category 1 current.
  kLeaveMode,
};

struct MainKeyCommand {
  std::array<std::uint16_t, 2> keys{};  // 0 for an unused place
  std::uint8_t modes = 0;               // the modes in which the keys reach the row
  CommandHelp help = CommandHelp::kUntouched;
  AfterKey after = AfterKey::kNothing;
  CommandHandler handler;
};

// The tables with the program's handlers. Handlers may be replaced (tests
// put their own in); main_commands_reset puts the program's back.
std::span<MainCommand> main_commands();
std::span<MainKeyCommand> main_key_commands();
void main_commands_reset();

// The row of a command letter (either case), null when no command has it.
MainCommand* main_command(char letter);
