// write_all of write_all.h.
#include "platform/os/write_all.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

namespace platform::internal {
namespace {

// A failed sigpending counts as nothing pending.
bool sigpipe_pending() {
  sigset_t pending;
  sigemptyset(&pending);
  return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

}  // namespace

IoResult write_all(int fd, std::span<const std::uint8_t> bytes, int stall_ms) {
  using Clock = std::chrono::steady_clock;
  sigset_t pipe_only;
  sigemptyset(&pipe_only);
  sigaddset(&pipe_only, SIGPIPE);
  sigset_t previous;
  // Blocked before the first write, so a SIGPIPE raised by it stays pending and the write returns
  // EPIPE. The old mask is kept for the end.
  pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
  const bool was_pending = sigpipe_pending();

  IoResult result;
  Clock::time_point given_up = Clock::now() + std::chrono::milliseconds(stall_ms);
  while (result.done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + result.done, bytes.size() - result.done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Cut to whole milliseconds, so less than one left counts as time run out.
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(given_up - Clock::now()).count();
      pollfd room{fd, POLLOUT, 0};
      // Only a poll result of 0 is a timeout. An interrupted poll, or a descriptor in error, goes
      // back to write(), which reports the real state.
      if (left <= 0 || ::poll(&room, 1, static_cast<int>(left)) == 0) {
        result.error = ETIMEDOUT;
        break;
      }
      continue;
    }
    if (n < 0) {
      result.error = errno;
      break;
    }
    // Without this, a write that moves nothing would repeat for ever.
    if (n == 0) {
      result.error = EIO;
      break;
    }
    result.done += static_cast<std::size_t>(n);
    // Progress starts the time anew: with stall_ms 1000, a reader making room every 900 ms is
    // never given up.
    given_up = Clock::now() + std::chrono::milliseconds(stall_ms);
  }

  // The SIGPIPE this write raised is taken here; one that was pending
  // before is the program's own and stays.
  if (result.error == EPIPE && !was_pending) {
    // A zero timeout makes sigtimedwait return at once when no SIGPIPE is pending. This must come
    // before the mask is restored, or the signal would be delivered.
    const timespec no_wait{};
    while (sigtimedwait(&pipe_only, nullptr, &no_wait) < 0 && errno == EINTR) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return result;
}

}  // namespace platform::internal
