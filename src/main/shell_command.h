// The shell command (S): the user's shell run in the calendar's place until
// it ends, the calendar then back as it was.
#pragma once

#include "core/app_state.h"
#include "main/commands.h"

// Shows " Please Wait ", keeps the screen and the current directory, starts
// the user's $SHELL (or /bin/sh when it is unset or empty) with an argument
// vector, on the terminal given back and cleared under "Type EXIT to return
// to calendar", in the current directory; when it ends, changes back to
// the kept directory, puts the kept screen back cell for cell and repaints
// the title lines. A shell that cannot be started is reported in a window.
// When the free space of the current directory's file system cannot be
// told, the program's end "\nError on getdfree" (status 1) is given back
// before anything else is done.
CommandOutcome shell_to_dos(const ParameterRecord& settings, const LoopState& loop);
