// Leaving the program: the exit command, the Ctrl-Break and terminate
// handlers, and the directory the program was started in.
#pragma once

#include <string>

#include "main/commands.h"

// Remembers the current directory as the one to return to.
void start_directory_remember();
const std::string& start_directory();

// The exit command. When ask is set (started by its key on the main screen)
// the user is asked first; ESC or N return to the calendar (kGoOn).
// Confirmed, it closes the database and gives back the program's end with
// status 0 and no message.
CommandOutcome exit_to_dos(bool ask, const ParameterRecord& settings, LoopState& loop);

// Run by the key reader when Ctrl-Break (SIGINT) or termination (SIGTERM,
// SIGHUP) was seen: closes the open database, returns to the start
// directory and ends the program.
void ctrl_break_handler();
void terminate_handler();
