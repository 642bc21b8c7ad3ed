// Signal handlers that only set flags, holding those signals back around a
// wait, ignoring the interrupts while an interactive child runs, and the
// handler of the other signals that end the program: a request to end from
// outside, or a fault that gives the terminal back and rescues the note
// being edited before the signal ends the program at once.
#include "platform/signals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/cp437.h"
#include "platform/os/state_reset.h"
#include "platform/os/utf8.h"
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

// What a fault writes the note being edited to, in the form of a note's
// export file (platform/signals_restore.h). Written only while the ending
// signals are blocked, read only by their handler.
struct FaultRescue {
  volatile std::sig_atomic_t set = 0;
  const char* text = nullptr;
  std::size_t size = 0;
  std::size_t row_width = 0;
  char directories[2][1024] = {};  // tried in turn; an empty one is passed over
  char first_name[64] = {};
  char stem[64] = {};
};
FaultRescue rescue;

// The signals whose default action ends the program, which it does not
// catch otherwise. Those that come from outside ask the program to end as
// SIGTERM does: the text being edited is saved, the terminal given back.
// The fault signals (and SIGABRT, SIGTRAP and SIGSYS, which the program's
// own failures raise) come in the middle of whatever ran: when the program
// raised them itself nothing in its memory can be trusted, so their
// handler does async-signal-safe work only (gives the terminal back, writes
// the note being edited to a rescue file) and lets the signal end the
// program as it would have. The crash signals are left to the sanitizers
// in their builds, which report through them.
#if defined(__SANITIZE_ADDRESS__)
#define PLANIFEX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PLANIFEX_SANITIZED 1
#endif
#endif
constexpr int kRequestSignals[] = {
    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR, SIGSTKFLT,
};
constexpr int kFaultSignals[] = {
    SIGSYS, SIGTRAP, SIGABRT,
#ifndef PLANIFEX_SANITIZED
    SIGSEGV, SIGBUS, SIGFPE, SIGILL,
#endif
};

bool is_fault_signal(int signal_number) {
  for (int s : kFaultSignals) {
    if (s == signal_number) return true;
  }
  return false;
}

// Every signal the ending handler takes (the real-time ones included).
template <typename Fn>
void for_each_ending_signal(Fn fn) {
  for (int s : kRequestSignals) fn(s);
  for (int s : kFaultSignals) fn(s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) fn(s);
}

void write_bytes(int fd, const char* bytes, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = ::write(fd, bytes + done, length - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// One code page 437 character as UTF-8 into out; its length.
std::size_t utf8_of(std::uint8_t code, char* out) {
  // utf8_encode computes without allocating: safe in a signal handler.
  const Utf8Bytes encoded = utf8_encode(code == 0 ? U' ' : cp437_to_unicode(code));
  for (std::size_t i = 0; i < encoded.size; ++i) out[i] = encoded.bytes[i];
  return encoded.size;
}

bool blank(char byte) { return byte == ' ' || byte == '\0'; }

// Writes the registered text to fd as a note's export file: one line per
// row, the blanks at its ends removed, the rows after the last that holds
// anything left out. Async-signal-safe.
bool write_rescue_text(int fd) {
  const char* text = rescue.text;
  const std::size_t width = rescue.row_width;
  std::size_t end = rescue.size;
  while (end > 0 && blank(text[end - 1])) --end;
  const std::size_t rows = end == 0 ? 0 : (end - 1) / width + 1;
  char line[3 * 256 + 1];
  for (std::size_t row = 0; row < rows; ++row) {
    std::size_t first = row * width;
    std::size_t last = first + width;
    while (first < last && blank(text[first])) ++first;
    while (last > first && blank(text[last - 1])) --last;
    std::size_t length = 0;
    for (std::size_t at = first; at < last && length + 4 < sizeof line; ++at) {
      length += utf8_of(static_cast<std::uint8_t>(text[at]), line + length);
    }
    line[length++] = '\n';
    std::size_t done = 0;
    while (done < length) {
      const ssize_t n = ::write(fd, line + done, length - done);
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
  }
  return ::fsync(fd) == 0;
}

// Appends text to the path being built in out (of room bytes, kept
// terminated); false when it does not fit.
bool append(char* out, std::size_t& length, std::size_t room, const char* text) {
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    if (length + 1 >= room) return false;
    out[length++] = text[i];
  }
  out[length] = '\0';
  return true;
}

// Writes the rescue file under the first free name (the first name, then
// the stem with .E01 to .E99) in the first directory where one can be made,
// and says where; async-signal-safe.
void write_rescue_file() {
  char path[sizeof rescue.directories[0] + sizeof rescue.stem + 8];
  for (const char* directory : rescue.directories) {
    if (directory[0] == '\0') continue;
    for (int n = 0; n < 100; ++n) {
      std::size_t length = 0;
      path[0] = '\0';
      char extension[] = ".E00";
      extension[2] = static_cast<char>('0' + n / 10);
      extension[3] = static_cast<char>('0' + n % 10);
      const bool root = directory[0] == '/' && directory[1] == '\0';
      if (!append(path, length, sizeof path, directory) ||
          !append(path, length, sizeof path, root ? "" : "/") ||
          !append(path, length, sizeof path, n == 0 ? rescue.first_name : rescue.stem) ||
          (n > 0 && !append(path, length, sizeof path, extension))) {
        break;
      }
      const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) break;
      const bool written = write_rescue_text(fd);
      if (::close(fd) != 0 || !written) {
        ::unlink(path);
        return;
      }
      static const char kSaved[] = "\nThe note was saved in the file ";
      write_bytes(STDERR_FILENO, kSaved, sizeof kSaved - 1);
      write_bytes(STDERR_FILENO, path, length);
      write_bytes(STDERR_FILENO, "\n", 1);
      return;
    }
  }
}

// True when another process sent the signal (kill, sigqueue, tgkill from
// outside), as opposed to the kernel for a fault or this process itself.
bool sent_from_outside(const siginfo_t* info) {
  return info != nullptr && info->si_code <= 0 && info->si_pid != ::getpid();
}

extern "C" void on_ending(int signal_number, siginfo_t* info, void*) {
  if (!is_fault_signal(signal_number) || sent_from_outside(info)) {
    terminate_flag = 1;
    return;
  }
  const int saved_errno = errno;
  if (emergency.set) {
    write_bytes(emergency.output_fd, emergency.bytes, emergency.length);
    ::tcsetattr(emergency.input_fd, TCSANOW, &emergency.modes);
  }
  if (rescue.set) write_rescue_file();
  errno = saved_errno;
  // The signal now ends the program as it would have: by its default
  // action, let in at once.
  struct sigaction original {};
  original.sa_handler = SIG_DFL;
  sigemptyset(&original.sa_mask);
  ::sigaction(signal_number, &original, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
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
  for_each_ending_signal([&](int s) { sigaddset(&block, s); });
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
  for_each_ending_signal([](int s) {
    struct sigaction current {};
    // A signal someone set to be ignored stays ignored.
    if (sigaction(s, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
    struct sigaction action {};
    action.sa_sigaction = on_ending;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: a blocked read returns so the flag is seen
    sigaction(s, &action, nullptr);
  });
}

bool signals_catch_faults() {
#ifdef PLANIFEX_SANITIZED
  return false;
#else
  return true;
#endif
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

void signals_fault_rescue_set(std::span<const char> text, std::size_t row_width,
                              std::span<const std::string> directories,
                              std::string_view first_name, std::string_view numbered_stem) {
  if (row_width == 0 || row_width > 256 || first_name.size() >= sizeof rescue.first_name ||
      numbered_stem.size() >= sizeof rescue.stem) {
    return;
  }
  with_ending_signals_blocked([&] {
    rescue.text = text.data();
    rescue.size = text.size();
    rescue.row_width = row_width;
    for (std::size_t i = 0; i < std::size(rescue.directories); ++i) {
      char* kept = rescue.directories[i];
      std::memset(kept, 0, sizeof rescue.directories[i]);
      // A directory too long for the room is passed over.
      if (i < directories.size() && directories[i].size() < sizeof rescue.directories[i]) {
        std::memcpy(kept, directories[i].data(), directories[i].size());
      }
    }
    std::memset(rescue.first_name, 0, sizeof rescue.first_name);
    std::memset(rescue.stem, 0, sizeof rescue.stem);
    std::memcpy(rescue.first_name, first_name.data(), first_name.size());
    std::memcpy(rescue.stem, numbered_stem.data(), numbered_stem.size());
    rescue.set = 1;
  });
}

void signals_fault_rescue_clear() {
  with_ending_signals_blocked([] { rescue.set = 0; });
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
