// The system clock, the manual clock of tests, and the clock in use.
#include "platform/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {

// Supplies time either from the operating system or from a counter that moves only when told to,
// and clock() picks the attached one. The date comes from the real-time clock, but ticks come from
// the steady clock, so setting the system's time does not disturb them.
LocalDateTime SystemClock::now() const {
  timespec real{};
  clock_gettime(CLOCK_REALTIME, &real);
  const std::time_t seconds = real.tv_sec;
  std::tm local{};
  localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1,
          local.tm_mday,        local.tm_hour,
          local.tm_min,         local.tm_sec,
          local.tm_wday,        static_cast<int>(real.tv_nsec / 1000000)};
}

std::uint32_t SystemClock::ticks() const {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Multiplies in 64 bits before dividing; the result wraps when cut to 32 bits.
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ms) * 182 / 10000);
}

void SystemClock::sleep_ms(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ManualClock::sleep_ms(int milliseconds) {
  if (milliseconds <= 0) return;
  // Sleeping moves the ticks but not the time of day that now() returns.
  elapsed_ms_ += static_cast<std::uint64_t>(milliseconds);
}

void ManualClock::advance_seconds(int seconds) {
  int total = now_.hour * 3600 + now_.minute * 60 + now_.second + seconds;
  // The second remainder makes negative totals positive: -1 becomes 86399, which is 23:59:59.
  total = ((total % 86400) + 86400) % 86400;
  now_.hour = total / 3600;
  now_.minute = total / 60 % 60;
  now_.second = total % 60;
  // A step back changes the time of day only, so ticks never run backwards.
  elapsed_ms_ += static_cast<std::uint64_t>(seconds > 0 ? seconds : 0) * 1000;
}

namespace {
Clock* attached_clock = nullptr;
}

Clock& clock() {
  static SystemClock system_clock;
  return attached_clock != nullptr ? *attached_clock : system_clock;
}

void attach_clock(Clock& c) { attached_clock = &c; }
void detach_clock() { attached_clock = nullptr; }

}  // namespace platform
