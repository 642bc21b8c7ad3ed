// Waiting for several things at once, for a program that serves many peers
// in one thread: a listener's next connection, a connection's bytes (or
// room to send), a wake timer, the stop signals. One wait sleeps until any
// of them is ready or the time is up; nothing waited for holds up the rest.
//
// Invariants: a ReadyWait only looks at what was added since its last
// clear(); it owns nothing it watches (each must outlive the wait).
#pragma once

#include <poll.h>

#include <cstddef>
#include <vector>

#include "platform/os/local_socket.h"
#include "platform/os/wake_timer.h"

namespace platform {

class ReadyWait {
 public:
  // Each add gives the slot that ready() is asked about.
  std::size_t add(const LocalListener& listener);  // a connection waits
  std::size_t add(const LocalConnection& connection, bool for_writing);
  std::size_t add(const WakeTimer& timer);  // its moment came, or the clock was set
  // Ready once a stop signal arrived (platform/os/resident_process.h);
  // never before stop_signals_install.
  std::size_t add_stop_signals();
  // Sleeps until a slot is ready, timeout_ms passed (-1: no limit) or a
  // signal arrived.
  void wait(int timeout_ms);
  // Ready (or failed, or hung up: the next read or write tells which).
  bool ready(std::size_t slot) const;
  void clear() { entries_.clear(); }

 private:
  std::size_t watch(int descriptor, short events);
  std::vector<pollfd> entries_;
};

}  // namespace platform
