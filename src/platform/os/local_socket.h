// Unix-domain stream sockets between the processes of one machine: a
// listener bound to a path, and connections that tell the user id of the
// process at the other end as the kernel knows it (SO_PEERCRED), so that a
// program can refuse peers of other users. Every wait has a deadline, so
// that a peer that says nothing, or never stops talking, holds nobody up for
// long.
//
// Invariants: a LocalConnection or LocalListener owns its descriptor alone
// (move-only) and closes it when it goes; descriptors are close-on-exec, so
// no child process inherits one; sending never raises SIGPIPE. A listener
// never removes its socket file by itself: the owner removes it when it
// stops (a process that forks must not lose it when one of the two ends).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/os_error.h"

namespace platform {

class ReadyWait;

// What a read of a line ended with.
enum class LineStatus : std::uint8_t {
  kLine,     // a line feed came; the text before it is the line
  kTooLong,  // max_bytes came without a line feed
  kClosed,   // the peer closed before a line feed
  kTimeout,  // the deadline passed before a line feed
  kError,    // the connection failed
};

struct LineRead {
  LineStatus status = LineStatus::kError;
  std::string text;  // the line without its line feed, or what came before the end
  int error = 0;     // the errno value behind a kError
};

class LocalConnection {
 public:
  LocalConnection() = default;
  explicit LocalConnection(int fd) : fd_(fd) {}
  ~LocalConnection();
  LocalConnection(LocalConnection&& other) noexcept;
  LocalConnection& operator=(LocalConnection&& other) noexcept;
  LocalConnection(const LocalConnection&) = delete;
  LocalConnection& operator=(const LocalConnection&) = delete;

  bool valid() const { return fd_ >= 0; }
  // The user id of the process at the other end; the error when it cannot
  // be told.
  OsResult<std::uint32_t> peer_uid() const;
  // Sends every byte within the time; the error when the peer is gone
  // (EPIPE), the time ran out (ETIMEDOUT) or the connection failed.
  OsResult<Done> send(std::string_view bytes, int timeout_ms);
  // Sends what the connection takes now, without waiting: how many bytes
  // went (0 when there is no room); the error when the peer is gone or the
  // connection failed.
  OsResult<std::size_t> send_available(std::string_view bytes);
  // Reads up to and including a line feed, at most max_bytes before it.
  LineRead receive_line(std::size_t max_bytes, int timeout_ms);
  // Reads until the peer closes; the error when more than max_bytes come
  // (EFBIG), the time runs out (ETIMEDOUT) or the connection fails.
  OsResult<std::string> receive_all(std::size_t max_bytes, int timeout_ms);
  // Says that nothing more will be sent (the peer reads its end of file).
  void shutdown_sending();
  void close();

 private:
  // Waits until the descriptor is readable (or writable); false when the
  // deadline passed or the wait failed.
  bool wait(bool for_writing, int timeout_ms) const;
  friend class ReadyWait;
  int fd_ = -1;
};

class LocalListener {
 public:
  LocalListener() = default;
  ~LocalListener();
  LocalListener(LocalListener&& other) noexcept;
  LocalListener& operator=(LocalListener&& other) noexcept;
  LocalListener(const LocalListener&) = delete;
  LocalListener& operator=(const LocalListener&) = delete;

  // Binds a new socket file at the path (nothing may have that name) with
  // permissions for the owner only, and listens. The error when that fails
  // (ENAMETOOLONG for a path too long for a socket address).
  static OsResult<LocalListener> listen(const std::string& path);

  // The next connection, waiting at most timeout_ms (-1: without end); the
  // error when none came in time (ETIMEDOUT) or a signal arrived (EINTR).
  OsResult<LocalConnection> accept(int timeout_ms);
  const std::string& path() const { return path_; }

 private:
  friend class ReadyWait;
  int fd_ = -1;
  std::string path_;
};

// Connects to the socket at the path without waiting for a busy listener;
// the error when that fails (ENOENT: no socket, ECONNREFUSED: nobody
// listens, EAGAIN: too busy).
OsResult<LocalConnection> local_connect(const std::string& path);

}  // namespace platform
