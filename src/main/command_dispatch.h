// Carrying out the main screen's commands from the command and key tables:
// which row a key reaches, the help category around a command, and leaving
// copy or range mode.
#pragma once

#include "main/commands.h"

// What the next command works on: the program's highlighted day, settings
// and loop state, read here for every command.
CommandContext command_context();

// The loop's mode as a bit of MainKeyCommand::modes.
std::uint8_t loop_mode();

// The row a key reaches on the main screen: a key row of the loop's mode,
// else a command row by its further key or by its letter typed one of the
// row's ways. Null when the key reaches none.
const MainKeyCommand* key_command_for(int key);
const MainCommand* letter_command_for(int key);

// Carries out a key by the tables (handler, help category, question) and
// gives back the command's outcome; kGoOn when the key reaches no row.
CommandOutcome command_key_run(int key);

// Runs a command chosen from the main menu, which pushed category 1 before
// it opened: pops it afterwards unless the command keeps it for its mode
// or ends the program.
CommandOutcome command_menu_run(const MainCommand& command);

// Leaves copy or range mode as ESC does: the mode's own handler, then the
// loop's flags and the help category.
CommandOutcome loop_mode_leave();
