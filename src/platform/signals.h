// Signal flags. The handlers only set flags; the key reader looks at them in
// normal code and asks main to end the program cleanly. SIGINT stands for Ctrl-Break,
// SIGTERM and SIGHUP for the terminate address (the terminal went away),
// SIGWINCH for a resized terminal. Every other signal whose default action
// ends the program (SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
// SIGXCPU, SIGIO, SIGPWR, SIGSTKFLT, the real-time signals, and the fault
// signals when another process sends them) raises the terminate flag as
// SIGTERM does; a fault the program raised itself is handled where it
// happens (platform/signals_restore.h). SIGXFSZ is ignored: a file grown
// past the size limit is a failed write. SIGKILL and SIGSTOP cannot be
// caught.
#pragma once

#include <signal.h>

namespace platform {

void signals_install();

// Holds the signals above back (blocked) while it lives, so that a wait can
// look at the flags and then sleep without missing a signal that comes in
// between: the wait passes waiting_mask() to ppoll, which lets the signals in
// only while it sleeps, and a signal held back meanwhile ends the sleep at
// once.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;
  // The signal mask from before: the one to sleep with.
  const sigset_t* waiting_mask() const { return &previous_; }

 private:
  sigset_t previous_;
};

// While it lives, this program ignores SIGINT and SIGQUIT: an interactive
// child on the terminal (a shell) gets them alone, as system() arranges, and
// a Ctrl-C typed to the child is no Ctrl-Break of the calendar's. The
// actions from before are put back when it goes.
class InterruptsIgnored {
 public:
  InterruptsIgnored();
  ~InterruptsIgnored();
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction previous_interrupt_ {};
  struct sigaction previous_quit_ {};
};

// True once Ctrl-Break (SIGINT) arrived since the last take; clears the flag.
bool signal_take_break();
// True once SIGTERM, SIGHUP or another request to end arrived (stays set).
bool signal_terminate_requested();
// The terminal's size changed since the last take; clears the flag.
bool signal_take_resize();
// True while a Ctrl-Break waits to be taken (does not clear it).
bool signal_break_pending();
// The terminal went away without a signal (its input closed): the same as
// SIGHUP.
void signal_raise_terminate();

// False in sanitizer builds, where SIGSEGV, SIGBUS, SIGFPE and SIGILL are
// left to the sanitizer.
bool signals_catch_faults();

// For tests: raise the flags as the handlers would.
void signal_simulate_break();
void signal_simulate_terminate();
void signal_reset_for_tests();

}  // namespace platform
