// Leaving the program: the exit command, the end that Ctrl-Break or
// termination asks for, and the directory the program was started in.
#pragma once

#include <string>

#include "main/commands.h"
#include "screen/keyboard.h"

// Remembers the current directory as the one to return to.
void start_directory_remember();
const std::string& start_directory();

// The exit command. When ask is set (started by its key on the main screen)
// the user is asked first; ESC or N return to the calendar (kGoOn).
// Confirmed, it closes the database and gives back the program's end with
// status 0 and no message.
CommandOutcome exit_to_dos(bool ask, const ParameterRecord& settings, LoopState& loop);

// Main's answer to the key reader's end request (Ctrl-Break, SIGINT, or
// termination, SIGTERM, SIGHUP), once the stack has unwound: the sync of a
// calendar folder, the database closed, the start directory again; the
// program's end with status 0 and no message.
records::ProgramEnd program_end_requested(const KbdEndRequest& request);
