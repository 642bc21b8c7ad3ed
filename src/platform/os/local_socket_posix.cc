// Unix-domain stream sockets: socket/bind/listen/accept4/connect, poll for
// every wait (measured on the monotonic clock, retried across signals until
// the deadline), send with MSG_NOSIGNAL, and the peer's credentials from
// SO_PEERCRED.
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include "platform/os/local_socket.h"

namespace platform {
namespace {

using Steady = std::chrono::steady_clock;

// The milliseconds left until the deadline; -1 for a wait without end.
int remaining_ms(Steady::time_point deadline, bool endless) {
  if (endless) return -1;
  // The cast cuts toward zero, so with 0.9 ms left the answer is 0 and poll only looks without
  // waiting.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Steady::now());
  // A passed deadline must give 0, since poll takes a negative time as a wait without end.
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// Fills the address for bind and connect. False for an empty path or one that leaves no room for
// the closing zero, which the memset has already put there: with Linux's 108-byte sun_path, 107
// bytes is the longest path that fits.
bool socket_address(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());
  return true;
}

// Setting the descriptor to -1 makes a second call harmless. Without it, a later close could hit
// an unrelated file that was given the same number.
void close_descriptor(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

LocalConnection::~LocalConnection() { close(); }

LocalConnection::LocalConnection(LocalConnection&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)) {}

LocalConnection& LocalConnection::operator=(LocalConnection&& other) noexcept {
  // Moving a connection onto itself would otherwise close its descriptor and lose it.
  if (this != &other) {
    close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void LocalConnection::close() { close_descriptor(fd_); }

void LocalConnection::shutdown_sending() {
  // Only the sending half ends; a reply can still be read from the same connection afterwards.
  if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
}

OsResult<std::uint32_t> LocalConnection::peer_uid() const {
  if (fd_ < 0) return OsError{EBADF};
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (::getsockopt(fd_, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
    return OsError{errno};
  }
  // The kernel writes back the length it filled in. A shorter answer could leave uid at its
  // initial 0, which would pass for root.
  if (length != sizeof credentials) return OsError{EPROTO};
  return static_cast<std::uint32_t>(credentials.uid);
}

bool LocalConnection::wait(bool for_writing, int timeout_ms) const {
  const bool endless = timeout_ms < 0;
  // The deadline is fixed once, so signals do not stretch the wait: when one arrives 400 ms into a
  // wait of 1000, the next poll gets about 600. For an endless wait the value is never used.
  const auto deadline = Steady::now() + std::chrono::milliseconds(endless ? 0 : timeout_ms);
  pollfd entry{fd_, static_cast<short>(for_writing ? POLLOUT : POLLIN), 0};
  for (;;) {
    const int rc = ::poll(&entry, 1, remaining_ms(deadline, endless));
    if (rc > 0) return true;  // ready, or hung up: the read or write tells which
    if (rc == 0) return false;
    if (errno != EINTR) return false;
    if (!endless && Steady::now() >= deadline) return false;
  }
}

// Loops because the kernel may take only part of the bytes. After an error some of them may
// already have gone out, and the result does not say how many. Empty input succeeds without
// touching the socket, so it tells nothing about the peer.
OsResult<Done> LocalConnection::send(std::string_view bytes, int timeout_ms) {
  if (fd_ < 0) return OsError{EBADF};
  const auto deadline = Steady::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
  std::size_t done = 0;
  while (done < bytes.size()) {
    // MSG_DONTWAIT keeps the call from blocking whichever side the socket came from: local_connect
    // makes non-blocking ones, accept makes blocking ones.
    const ssize_t n =
        ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The wait gets what is left of the whole call's time, not a fresh time-out for each piece.
      if (!wait(true, remaining_ms(deadline, timeout_ms < 0))) return OsError{ETIMEDOUT};
      continue;
    }
    // errno is only set when send returns -1, so a return of 0 needs an error number of its own.
    return OsError{n < 0 ? errno : EIO};
  }
  return Done{};
}

OsResult<std::size_t> LocalConnection::send_available(std::string_view bytes) {
  if (fd_ < 0) return OsError{EBADF};
  for (;;) {
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    // The count can be less than was asked for; the caller has to keep the rest and offer it
    // again.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) return std::size_t{0};
    return OsError{errno};
  }
}

LineRead LocalConnection::receive_line(std::size_t max_bytes, int timeout_ms) {
  LineRead result;
  if (fd_ < 0) {
    // The status is already kError from LineRead's default, so only the number is filled in.
    result.error = EBADF;
    return result;
  }
  const bool endless = timeout_ms < 0;
  const auto deadline = Steady::now() + std::chrono::milliseconds(endless ? 0 : timeout_ms);
  // One byte a read: nothing after the line feed is taken from the socket.
  for (;;) {
    char byte = 0;
    // Reading comes before the look at the clock, so even a time-out of 0 takes bytes that have
    // already arrived.
    const ssize_t n = ::recv(fd_, &byte, 1, MSG_DONTWAIT);
    if (n == 1) {
      if (byte == '\n') {
        result.status = LineStatus::kLine;
        return result;
      }
      // The line feed is tested first, so with max_bytes 8 a line of exactly 8 bytes still counts
      // as kLine. A ninth ordinary byte gives kTooLong; it has been taken from the socket but is
      // not in the text.
      if (result.text.size() >= max_bytes) {
        result.status = LineStatus::kTooLong;
        return result;
      }
      result.text.push_back(byte);
      continue;
    }
    if (n == 0 || (n < 0 && errno == ECONNRESET)) {
      result.status = LineStatus::kClosed;
      return result;
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      result.status = LineStatus::kError;
      result.error = errno;
      return result;
    }
    if (!endless && Steady::now() >= deadline) {
      result.status = LineStatus::kTimeout;
      return result;
    }
    if (!wait(false, remaining_ms(deadline, endless))) {
      result.status = LineStatus::kTimeout;
      return result;
    }
  }
}

OsResult<std::string> LocalConnection::receive_all(std::size_t max_bytes, int timeout_ms) {
  if (fd_ < 0) return OsError{EBADF};
  const bool endless = timeout_ms < 0;
  const auto deadline = Steady::now() + std::chrono::milliseconds(endless ? 0 : timeout_ms);
  std::string text;
  char buffer[512];
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
      // Tested after the append, so the text can pass the limit by at most one buffer, 512 bytes.
      // With a limit of 100, exactly 100 bytes are accepted. On any error the text read so far is
      // dropped, unlike in receive_line.
      if (text.size() > max_bytes) return OsError{EFBIG};
      continue;
    }
    // A peer that closed with bytes of ours unread resets the connection:
    // what it sent before is all there is.
    if (n == 0 || (n < 0 && errno == ECONNRESET)) return text;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return OsError{errno};
    if (!endless && Steady::now() >= deadline) return OsError{ETIMEDOUT};
    if (!wait(false, remaining_ms(deadline, endless))) return OsError{ETIMEDOUT};
  }
}

LocalListener::~LocalListener() { close_descriptor(fd_); }

LocalListener::LocalListener(LocalListener&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

LocalListener& LocalListener::operator=(LocalListener&& other) noexcept {
  if (this != &other) {
    close_descriptor(fd_);
    fd_ = std::exchange(other.fd_, -1);
    path_ = std::move(other.path_);
  }
  return *this;
}

OsResult<LocalListener> LocalListener::listen(const std::string& path) {
  auto fail = [](int value) -> OsResult<LocalListener> { return OsError{value}; };
  sockaddr_un address;
  if (!socket_address(path, address)) return fail(ENAMETOOLONG);
  // The listener owns the descriptor from here on, so each early return below closes it.
  LocalListener listener;
  listener.fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener.fd_ < 0) return fail(errno);
  // The socket file is made for the owner only: bind takes its permissions
  // from the descriptor's mode less the umask, so they are set first.
  ::fchmod(listener.fd_, 0600);
  // The umask belongs to the whole process, so it is put back right after bind, before any return.
  const mode_t previous_mask = ::umask(0077);
  const int bound =
      ::bind(listener.fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Kept at once, because later calls may change errno.
  const int bind_error = errno;
  ::umask(previous_mask);
  if (bound != 0) return fail(bind_error);
  // Up to 16 connections queue here until accept takes them; beyond that local_connect gets
  // EAGAIN.
  if (::listen(listener.fd_, 16) != 0) {
    // bind has already made the socket file, and leaving it would make the next listen on this
    // path fail with EADDRINUSE. A failed bind removes nothing, since the name then belongs to
    // someone else.
    const int listen_error = errno;
    ::unlink(path.c_str());
    return fail(listen_error);
  }
  listener.path_ = path;
  return listener;
}

OsResult<LocalConnection> LocalListener::accept(int timeout_ms) {
  if (fd_ < 0) return OsError{EBADF};
  pollfd entry{fd_, POLLIN, 0};
  // Polls once instead of retrying as LocalConnection::wait does, so a signal gets the caller out
  // of even an endless wait.
  const int rc = ::poll(&entry, 1, timeout_ms);
  if (rc == 0) return OsError{ETIMEDOUT};
  if (rc < 0) return OsError{errno};  // a signal came: EINTR
  const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return OsError{errno};
  return LocalConnection(fd);
}

OsResult<LocalConnection> local_connect(const std::string& path) {
  auto fail = [](int value) -> OsResult<LocalConnection> { return OsError{value}; };
  sockaddr_un address;
  if (!socket_address(path, address)) return fail(ENAMETOOLONG);
  // Non-blocking: a listener whose queue is full answers EAGAIN at once
  // instead of holding the caller up.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return fail(errno);
  // Owns the descriptor before connect is tried, so a failure closes it on return; errno is read
  // before that happens.
  LocalConnection connection(fd);
  int rc;
  do {
    rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) return fail(errno);
  return connection;
}

}  // namespace platform
