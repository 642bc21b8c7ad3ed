// Signal handlers that only set flags, holding those signals back around a
// wait, ignoring the interrupts while an interactive child runs, and the
// handlers that give the terminal back before a signal ends the program at
// once.
#include "platform/signals.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "platform/os/state_reset.h"
#include "platform/signals_restore.h"

namespace platform {

namespace {
volatile std::sig_atomic_t break_flag = 0;
volatile std::sig_atomic_t terminate_flag = 0;
volatile std::sig_atomic_t resize_flag = 0;

extern "C" void on_break(int) { break_flag = 1; }
extern "C" void on_terminate(int) { terminate_flag = 1; }
extern "C" void on_resize(int) { resize_flag = 1; }

// What the signals that end the program give back first. Written only
// while those signals are blocked, read only by their handler.
struct EmergencyRestore {
  volatile std::sig_atomic_t set = 0;
  int output_fd = -1;
  int input_fd = -1;
  char bytes[256] = {};
  std::size_t length = 0;
  termios modes{};
};
EmergencyRestore emergency;

// The signals whose default action ends the program, which it does not
// catch otherwise. The crash signals are left to the sanitizers in their
// builds, which report through them.
#if defined(__SANITIZE_ADDRESS__)
#define PLANIFEX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLANIFEX_SANITIZED 1
#endif
#endif
constexpr int kEndingSignals[] = {
    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
    SIGXCPU, SIGPOLL, SIGPWR,  SIGSYS,  SIGTRAP,   SIGABRT,
#ifndef PLANIFEX_SANITIZED
    SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,
#endif
};

extern "C" void on_ending(int signal_number) {
  if (emergency.set) {
    std::size_t done = 0;
    while (done < emergency.length) {
      const ssize_t n =
          ::write(emergency.output_fd, emergency.bytes + done, emergency.length - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::tcsetattr(emergency.input_fd, TCSANOW, &emergency.modes);
  }
  // The handler was reset to the default action as it ran: the signal now
  // ends the program as it would have.
  ::raise(signal_number);
}

void install(int signal_number, void (*handler)(int), int flags = 0) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;  // no SA_RESTART: a blocked read returns so the flag is seen
  sigaction(signal_number, &action, nullptr);
}

// Runs fn with the ending signals blocked, so that their handler never sees
// the restore half written.
template <typename Fn>
void with_ending_signals_blocked(Fn fn) {
  sigset_t block;
  sigset_t old;
  sigemptyset(&block);
  for (int s : kEndingSignals) sigaddset(&block, s);
  sigprocmask(SIG_BLOCK, &block, &old);
  fn();
  sigprocmask(SIG_SETMASK, &old, nullptr);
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
  // A file grown past the size limit is a failed write, not the end.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int s : kEndingSignals) {
    struct sigaction current {};
    // A signal someone set to be ignored stays ignored.
    if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    install(s, on_ending, SA_RESETHAND | SA_NODEFER);
  }
}

void signals_emergency_restore_set(int output_fd, std::string_view bytes, int input_fd,
                                   const termios& modes) {
  with_ending_signals_blocked([&] {
    emergency.output_fd = output_fd;
    emergency.input_fd = input_fd;
    emergency.length = std::min(bytes.size(), sizeof emergency.bytes);
    std::memcpy(emergency.bytes, bytes.data(), emergency.length);
    emergency.modes = modes;
    emergency.set = 1;
  });
}

void signals_emergency_restore_clear() {
  with_ending_signals_blocked([] { emergency.set = 0; });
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
