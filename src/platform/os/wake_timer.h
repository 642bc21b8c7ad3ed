// A timer on the system's real-time clock for a program that sleeps until a
// moment of the calendar (an alarm): it fires at the moment, and also as
// soon as the clock is set (the time changed by hand or by the network),
// so that the sleeper looks again at what is due by the clock as it stands.
// Watched with platform/os/ready_wait.h.
//
// Invariants: the timer is armed at one moment at a time (or at none, when
// only a change of the clock wakes it); take() clears what made it ready.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/os/os_error.h"

namespace platform {

class WakeTimer {
 public:
  // The error when the system has no such timer.
  static OsResult<WakeTimer> make();
  ~WakeTimer();
  WakeTimer(WakeTimer&& other) noexcept;
  WakeTimer& operator=(WakeTimer&& other) noexcept;
  WakeTimer(const WakeTimer&) = delete;
  WakeTimer& operator=(const WakeTimer&) = delete;

  // Fires at the moment (seconds since 1970, UTC; at once when it passed),
  // or, with none, only when the clock is set. The error when the system
  // refused.
  OsResult<Done> arm_at(std::optional<std::int64_t> moment);
  // After it was ready: what made it so is taken.
  void take();
  int descriptor() const { return fd_; }

 private:
  explicit WakeTimer(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace platform
