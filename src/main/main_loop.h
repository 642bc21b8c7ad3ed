// The main screen's command loop: keys and mouse clicks on the month, the
// command letters and the two-row main menu.
#pragma once

#include "main/commands.h"

// Runs the loop until a command ends the program (the exit command, or a
// fatal error); gives back that end for main.
records::ProgramEnd main_loop();

// One pass of the loop: repaints the weekday header, reads one key and
// carries it out. Gives back the command's outcome. For tests.
CommandOutcome main_loop_pass();

// Carries out one key of the main screen as the loop does.
CommandOutcome main_key_dispatch(int key);
