// Signal flags. The handlers only set flags; the key reader looks at them in
// normal code and ends the program cleanly. SIGINT stands for Ctrl-Break,
// SIGTERM and SIGHUP for the terminate address (the terminal went away),
// SIGWINCH for a resized terminal.
#pragma once

namespace platform {

void signals_install();

// True once Ctrl-Break (SIGINT) arrived since the last take; clears the flag.
bool signal_take_break();
// True once SIGTERM or SIGHUP arrived (stays set).
bool signal_terminate_requested();
// The terminal's size changed since the last take; clears the flag.
bool signal_take_resize();
// True while a Ctrl-Break waits to be taken (does not clear it).
bool signal_break_pending();
// The terminal went away without a signal (its input closed): the same as
// SIGHUP.
void signal_raise_terminate();

// For tests: raise the flags as the handlers would.
void signal_simulate_break();
void signal_simulate_terminate();
void signal_reset_for_tests();

}  // namespace platform
