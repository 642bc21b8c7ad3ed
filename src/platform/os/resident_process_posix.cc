// The resident program's process on POSIX: getuid, fork and setsid,
// sigaction and a self-pipe, isatty.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/os/resident_process.h"

namespace platform {
namespace {

volatile std::sig_atomic_t stop_flag = 0;
// The self-pipe: the handler writes to [1], a wait watches [0].
int stop_pipe[2] = {-1, -1};

extern "C" void on_stop(int) {
  stop_flag = 1;
  const int saved = errno;
  const char byte = 1;
  // A full pipe already wakes every wait.
  if (stop_pipe[1] >= 0 && ::write(stop_pipe[1], &byte, 1) < 0) {
  }
  errno = saved;
}

void install(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait returns so that the flag is seen
  sigaction(signal_number, &action, nullptr);
}

}  // namespace

std::uint32_t own_user_id() { return static_cast<std::uint32_t>(::getuid()); }

std::int64_t own_process_id() { return static_cast<std::int64_t>(::getpid()); }

OsResult<Detached> detach_from_terminal(std::int64_t* child_pid) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return OsError{errno};
  if (pid > 0) {
    if (child_pid != nullptr) *child_pid = pid;
    return Detached::kParent;
  }
  ::setsid();
  if (::chdir("/") != 0) {
    // The current directory stays; nothing the program does depends on it.
  }
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd >= 0) {
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null_fd, fd);
    if (null_fd > 2) ::close(null_fd);
  }
  return Detached::kChild;
}

void stop_signals_install() {
  if (stop_pipe[0] < 0 && ::pipe2(stop_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    stop_pipe[0] = stop_pipe[1] = -1;
  }
  install(SIGINT, on_stop);
  install(SIGTERM, on_stop);
  install(SIGHUP, on_stop);
  std::signal(SIGPIPE, SIG_IGN);
}

bool stop_requested() { return stop_flag != 0; }

int stop_signal_descriptor() { return stop_pipe[0]; }

void stop_request_simulate(bool requested) { stop_flag = requested ? 1 : 0; }

bool standard_output_is_terminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace platform
