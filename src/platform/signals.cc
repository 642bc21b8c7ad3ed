// Signal handlers that only set flags, holding those signals back around a
// wait, and ignoring the interrupts while an interactive child runs.
#include "platform/signals.h"

#include <pthread.h>

#include <csignal>
#include <initializer_list>

#include "platform/os/state_reset.h"

namespace platform {

namespace {
volatile std::sig_atomic_t break_flag = 0;
volatile std::sig_atomic_t terminate_flag = 0;
volatile std::sig_atomic_t resize_flag = 0;

extern "C" void on_break(int) { break_flag = 1; }
extern "C" void on_terminate(int) { terminate_flag = 1; }
extern "C" void on_resize(int) { resize_flag = 1; }

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read returns so the flag is seen
  sigaction(signal_number, &action, nullptr);
}

// The signals whose handlers set the flags.
sigset_t flagged_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGWINCH}) sigaddset(&set, number);
  return set;
}
}  // namespace

SignalsHeld::SignalsHeld() {
  const sigset_t held = flagged_signals();
  pthread_sigmask(SIG_BLOCK, &held, &previous_);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

InterruptsIgnored::InterruptsIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &previous_interrupt_);
  sigaction(SIGQUIT, &ignore, &previous_quit_);
}

InterruptsIgnored::~InterruptsIgnored() {
  sigaction(SIGINT, &previous_interrupt_, nullptr);
  sigaction(SIGQUIT, &previous_quit_, nullptr);
}

void signals_install() {
  install(SIGINT, on_break);
  install(SIGTERM, on_terminate);
  install(SIGHUP, on_terminate);
  install(SIGWINCH, on_resize);
  std::signal(SIGPIPE, SIG_IGN);
}

bool signal_take_break() {
  if (!break_flag) return false;
  break_flag = 0;
  return true;
}

bool signal_terminate_requested() { return terminate_flag != 0; }

bool signal_take_resize() {
  if (!resize_flag) return false;
  resize_flag = 0;
  return true;
}

bool signal_break_pending() { return break_flag != 0; }
void signal_raise_terminate() { terminate_flag = 1; }

void signal_simulate_break() { break_flag = 1; }
void signal_simulate_terminate() { terminate_flag = 1; }
void signal_reset_for_tests() {
  break_flag = 0;
  terminate_flag = 0;
  resize_flag = 0;
}

namespace {
const StateReset signal_state(signal_reset_for_tests);
}  // namespace

}  // namespace platform
