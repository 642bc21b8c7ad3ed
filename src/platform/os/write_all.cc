// write_all of write_all.h.
#include "platform/os/write_all.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace platform::internal {
namespace {

bool sigpipe_pending() {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

IoResult write_all(int fd, std::span<const std::uint8_t> bytes) {
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  const bool was_pending = sigpipe_pending();

  IoResult result;
  while (result.done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + result.done, bytes.size() - result.done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      result.error = errno;
      break;
    }
    if (n == 0) {
      result.error = EIO;
      break;
    }
    result.done += static_cast<std::size_t>(n);
  }

  // The SIGPIPE this write raised is taken here; one that was pending
  // before is the program's own and stays.
  if (result.error == EPIPE && !was_pending) {
    const timespec no_wait{};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

}  // namespace platform::internal
