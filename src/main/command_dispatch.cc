// The main screen's key dispatch by the command and key tables, and the help
// category around the commands.
#include "main/command_dispatch.h"

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "help/help.h"
#include "main/program_state.h"
#include "platform/bios_keys.h"

namespace {

namespace keys = platform::keys;

// Turns a key or a menu choice into a table row and runs that row's handler on a context built for
// the call. A key is matched against the key rows of the loop's current mode first, then against
// the command rows, so a mode can claim ENTER or ESC for itself. An outcome that tests false ends
// the program and is handed back at once, before any help pop or flag clearing. ESC in a mode and
// loop_mode_leave both go through key_command_run, which keeps their cleanup the same.
inline constexpr int kMainScreenHelp = 1;

struct TypedLetter {
  char letter = 0;       // upper case, 0 when the key is no letter
  std::uint8_t way = 0;  // one kLetter* bit
};

// The letter of a key and how it was typed. The control characters of
// ENTER, Tab, Backspace and Ctrl-ENTER are those keys, not Ctrl letters.
TypedLetter typed_letter(int key) {
  const int character = key & 0xFF;
  const int scan = (key >> 8) & 0xFF;
  if (character >= 'a' && character <= 'z')
    return {static_cast<char>(character - 'a' + 'A'), kLetterLower};
  if (character >= 'A' && character <= 'Z') return {static_cast<char>(character), kLetterUpper};
  if (character >= 1 && character <= 26 && key != keys::Enter && key != keys::Tab &&
      key != keys::Backspace && key != keys::CtrlEnter) {
    // Ctrl letters arrive as 1 to 26, so character 4 gives 'A' + 4 - 1 = 'D'.
    return {static_cast<char>('A' + character - 1), kLetterCtrl};
  }
  // An Alt letter has no character, only a scan code, so the letter is found by comparing that
  // code with the one of each letter from a to z.
  if (character == 0 && scan != 0) {
    for (char c = 'a'; c <= 'z'; ++c) {
      if (keys::scan_code_of(static_cast<unsigned char>(c)) == scan)
        return {static_cast<char>(c - 'a' + 'A'), kLetterAlt};
    }
  }
  return {};
}

CommandOutcome run_with_help(CommandHelp help, const CommandHandler& handler, bool ask) {
  if (!handler) return records::kGoOn;
  // This pushes for kKeptForMode too; its pop is left to the kLeaveMode branch of key_command_run.
  if (help != CommandHelp::kUntouched) help_push_current();
  CommandOutcome outcome = handler(command_context(), ask);
  if (!outcome) return outcome;
  if (help == CommandHelp::kPushPop) help_pop();
  return outcome;
}

CommandOutcome key_command_run(const MainKeyCommand& command) {
  CommandOutcome outcome = run_with_help(command.help, command.handler, false);
  if (!outcome) return outcome;
  if (command.after == AfterKey::kLeaveMode) {
    // The flags are cleared only after the handler has run, so the handler still sees which mode
    // it is closing.
    LoopState& state = command_context().loop;
    state.copy_mode = 0;
    state.range_mode = 0;
    state.range_awaiting_start = 0;
    help_pop();
    help_category_set(kMainScreenHelp);
  }
  return outcome;
}

}  // namespace

CommandContext command_context() {
  ProgramState& state = program_state();
  return {state.day, state.settings, state.loop};
}

std::uint8_t loop_mode() {
  const LoopState& state = command_context().loop;
  if (state.range_mode) return kInRangeMode;
  if (state.copy_mode) return kInCopyMode;
  return kOutsideModes;
}

const MainKeyCommand* key_command_for(int key) {
  const std::uint8_t mode = loop_mode();
  for (const MainKeyCommand& command : main_key_commands()) {
    if ((command.modes & mode) == 0) continue;
    for (const std::uint16_t reaching : command.keys) {
      // A 0 fills an unused place in the row, so a key of 0 must not match it.
      if (reaching != 0 && reaching == key) return &command;
    }
  }
  return nullptr;
}

const MainCommand* letter_command_for(int key) {
  for (const MainCommand& command : main_commands()) {
    // Further keys are compared over the whole table before any letter is decoded, so Alt-X
    // reaches the E row without being read as the letter X.
    if (command.also_key != 0 && command.also_key == key) return &command;
  }
  const TypedLetter typed = typed_letter(key);
  if (typed.letter == 0) return nullptr;
  const MainCommand* command = main_command(typed.letter);
  if (command == nullptr || (command->ways & typed.way) == 0) return nullptr;
  return command;
}

CommandOutcome command_key_run(int key) {
  if (const MainKeyCommand* command = key_command_for(key)) return key_command_run(*command);
  if (const MainCommand* command = letter_command_for(key)) {
    return run_with_help(command->help, command->handler, command->question == Question::kByLetter);
  }
  return records::kGoOn;
}

CommandOutcome command_menu_run(const MainCommand& command) {
  if (command.handler) {
    CommandOutcome outcome = command.handler(command_context(), false);
    if (!outcome) return outcome;
  }
  // Without a handler no mode can have started, so the menu's category is popped even for a
  // kKeptForMode row.
  if (!command.handler || command.help != CommandHelp::kKeptForMode) help_pop();
  return records::kGoOn;
}

CommandOutcome loop_mode_leave() {
  for (const MainKeyCommand& command : main_key_commands()) {
    if (command.after == AfterKey::kLeaveMode) return key_command_run(command);
  }
  return records::kGoOn;
}
