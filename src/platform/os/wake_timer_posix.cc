// The wake timer: a timerfd on CLOCK_REALTIME, armed at an absolute time with
// TFD_TIMER_CANCEL_ON_SET, so that a read after the clock was set fails
// with ECANCELED and the descriptor is ready meanwhile.
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/os/wake_timer.h"

namespace platform {
namespace {

// With no moment to wait for, the timer is armed this far ahead: only a
// change of the clock makes it ready before (and when it does fire, the
// sleeper looks and sleeps again).
constexpr std::int64_t kFarAheadSeconds = 366LL * 24 * 3600;

}  // namespace

OsResult<WakeTimer> WakeTimer::make() {
  const int fd = ::timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC);
  if (fd < 0) return OsError{errno};
  return WakeTimer(fd);
}

WakeTimer::~WakeTimer() {
  if (fd_ >= 0) ::close(fd_);
}

WakeTimer::WakeTimer(WakeTimer&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

WakeTimer& WakeTimer::operator=(WakeTimer&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

OsResult<Done> WakeTimer::arm_at(std::optional<std::int64_t> moment) {
  if (fd_ < 0) return OsError{EBADF};
  itimerspec when{};
  when.it_value.tv_sec =
      static_cast<time_t>(moment ? *moment : std::time(nullptr) + kFarAheadSeconds);
  // A moment at or before 1970 would disarm the timer: the earliest moment
  // that fires stands for it.
  if (when.it_value.tv_sec <= 0) {
    when.it_value.tv_sec = 0;
    when.it_value.tv_nsec = 1;
  }
  if (::timerfd_settime(fd_, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr) != 0) {
    return OsError{errno};
  }
  return Done{};
}

void WakeTimer::take() {
  if (fd_ < 0) return;
  std::uint64_t expirations = 0;
  // ECANCELED (the clock was set) and EAGAIN (nothing came) leave nothing to
  // take either way.
  while (::read(fd_, &expirations, sizeof expirations) < 0 && errno == EINTR) {
  }
}

}  // namespace platform
