// The rows of the main screen's command table and key table, with the
// handlers of the commands the program carries out. A row whose handler is
// empty ({}) is a command whose key and menu item do nothing.
#include "main/commands.h"

#include <algorithm>
#include <cctype>

#include "alarm/alarm.h"
#include "calendar/day_operations.h"
#include "editor/day_note.h"
#include "holidays/dialogs/holiday_dialog.h"
#include "main/database_setup.h"
#include "main/main_menu.h"
#include "main/program_exit.h"
#include "main/shell_command.h"
#include "notes/note_export.h"
#include "notes/note_import.h"
#include "notes/notes_find.h"
#include "phone/phone_list.h"
#include "platform/bios_keys.h"
#include "platform/os/state_reset.h"
#include "print/calendar_print.h"
#include "print/note_print.h"
#include "setup/setup_menu.h"

namespace {

namespace keys = platform::keys;
using enum CommandHelp;
using enum Question;
using enum AfterKey;
using records::kGoOn;

constexpr std::uint8_t kNotByCtrl = kLetterAnyWay & ~kLetterCtrl;
constexpr std::uint8_t kNotByAlt = kLetterAnyWay & ~kLetterAlt;
constexpr std::uint16_t kNoKey = 0;

// In menu order (rows 0 and 1 of the menu, left to right), then the
// commands that have no menu item.
auto program_commands() {
  // clang-format off
  return std::to_array<MainCommand>({
    // letter, ways typed, further key, help, question, handler,
    //     menu item: row, column, text, help category, leading blanks, description
    {'A', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { alarm_dialog(c.settings, c.loop.calendar_window); return kGoOn; },
        {0, 1, "Alarm", 2, 34, "Set alarm"}},
    {'F', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return notes_find(c.settings, c.loop.calendar_window); },
        {0, 8, "Find", 3, 30, "Find a text string"}},
    // Prints with print code 'P'.
    {'P', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return note_print(c.day, c.settings, c.loop.calendar_window); },
        {0, 14, "Prtnote", 4, 22, "Send today's notes to the printer"}},
    // Alt-X is exit.
    {'X', kNotByAlt, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return notes_export(c.day, c.settings, c.loop.calendar_window); },
        {0, 23, "eXport", 6, 22, "Export today's notes to ASCII file"}},
    {'I', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return note_import(c.day); },
        {0, 31, "Import", 7, 20, "Import ASCII file into today's notes"}},
    {'D', kLetterAnyWay, kNoKey, kPushPop, kByLetter,
        [](const CommandContext& c, bool ask) { return day_note_delete(c.day, ask); },
        {0, 39, "Delete", 8, 24, "Delete Highlighted day's notes"}},
    // Ctrl-C is Ctrl-Break, never a command.
    {'C', kNotByCtrl, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return database_condense(c.settings, c.loop); },
        {0, 47, "Condense", 9, 20, "Remove unused space from the database"}},
    {'N', kLetterAnyWay, kNoKey, kKeptForMode, kNever, [](const CommandContext& c, bool) { range_start(c.loop); return kGoOn; },
        {0, 57, "raNge", 48, 22, "Print or export a range of notes"}},
    {'S', kLetterAnyWay, kNoKey, kUntouched, kNever, [](const CommandContext& c, bool) { return shell_to_dos(c.settings, c.loop); },
        {0, 64, "Shell", 11, 25, "Temporarily exit to the shell"}},
    {'E', kLetterAnyWay, keys::AltX, kUntouched, kByLetter,
        [](const CommandContext& c, bool ask) { return exit_to_dos(ask, c.settings, c.loop); },
        {0, 72, "Exit", 12, 18, "Terminate PLANIFEX and return to the shell"}},
    {'O', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return phone_list(c.settings, c.loop.calendar_window); },
        {1, 2, "phOne list", 10, 23, "View or edit the telephone list"}},
    {'H', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return holiday_dialog('F', c.settings); },
        {1, 14, "fixed Holiday", 16, 6,
         "Set a holiday that occurs on the same date of the month every year"}},
    {'V', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return holiday_dialog('V', c.settings); },
        {1, 29, "Variable holiday", 23, 6,
         "Set a holiday that occurs on different dates of the month each year"}},
    {'T', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return setup_menu(c.settings, c.loop); },
        {1, 57, "seTup", 39, 27, "Set calendar parameters"}},
    {'L', kLetterAnyWay, kNoKey, kPushPop, kNever, [](const CommandContext& c, bool) { return calendar_print(c.settings, c.loop.calendar_window); },
        {1, 64, "prtcaL", 24, 31, "Print calendar"}},
    {'Y', kLetterAnyWay, kNoKey, kKeptForMode, kNever, [](const CommandContext& c, bool) { return copy_start(c.day, c.loop, c.settings); },
        {1, 72, "copY", 47, 28, "Copy note to other days"}},
    // Go to a date typed by the user.
    {'G', kLetterAnyWay, kNoKey, kUntouched, kNever, [](const CommandContext& c, bool) { return date_goto(c.day, c.loop); }, {}},
  });
  // clang-format on
}

auto program_key_commands() {
  // clang-format off
  return std::to_array<MainKeyCommand>({
    // keys, modes, help, after, handler
    // The next step of the range.
    {{keys::Enter}, kInRangeMode, kUntouched, kNothing, [](const CommandContext& c, bool) { return range_step(c.day, c.loop); }},
    // Copies the note to the highlighted day.
    {{keys::Enter}, kInCopyMode, kUntouched, kNothing, [](const CommandContext& c, bool) { return copy_to_current(c.day, c.loop, c.settings); }},
    {{keys::Enter}, kOutsideModes, kPushPop, kNothing,
        [](const CommandContext& c, bool) { return note_edit_day(c.day, c.settings, c.loop.calendar_window, alarm_from_line); }},
    // The handler closes the mode's instruction window and releases the
    // copy's note buffer.
    {{keys::Esc, keys::Slash}, kInCopyMode | kInRangeMode, kUntouched, kLeaveMode,
        [](const CommandContext& c, bool) { day_mode_leave(c.loop); return kGoOn; }},
    {{keys::Esc, keys::Slash}, kOutsideModes, kUntouched, kNothing,
        [](const CommandContext& c, bool) { return main_menu_run(c); }},
  });
  // clang-format on
}

using CommandTable = decltype(program_commands());
using KeyTable = decltype(program_key_commands());

CommandTable& command_table() {
  static CommandTable table = program_commands();
  return table;
}

KeyTable& key_table() {
  static KeyTable table = program_key_commands();
  return table;
}

}  // namespace

std::span<MainCommand> main_commands() { return command_table(); }

std::span<MainKeyCommand> main_key_commands() { return key_table(); }

void main_commands_reset() {
  command_table() = program_commands();
  key_table() = program_key_commands();
}

namespace {
// The program's own handlers in every row, as a test may have replaced some.
const platform::StateReset commands_state(main_commands_reset);
}  // namespace

MainCommand* main_command(char letter) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  const auto rows = main_commands();
  const auto found =
      std::ranges::find_if(rows, [&](const MainCommand& row) { return row.letter == upper; });
  return found == rows.end() ? nullptr : &*found;
}
