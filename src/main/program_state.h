// The state the running program works on, owned here at the top: start-up
// fills it, the loop builds every command's context from it, and whatever
// main starts is handed the parts it uses. Nothing below main reaches it.
//
// Invariant: the state reset of the tests puts it back to its start (the
// default colour settings, no calendar window, no mode, day 0).
#pragma once

#include "core/app_state.h"

ProgramState& program_state();
