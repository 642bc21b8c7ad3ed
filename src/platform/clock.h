// The clock: local date and time, and the PC's clock tick count (18.2 ticks a
// second, derived from the monotonic clock). The program uses the system
// clock; tests attach a ManualClock.
#pragma once

#include <cstdint>

namespace platform {

struct LocalDateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;     // 0-23
  int minute = 0;
  int second = 0;
  int weekday = 2;      // 0 Sunday - 6 Saturday
  int millisecond = 0;  // 0-999 into the second
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() const = 0;
  // Clock ticks since an arbitrary start, 18.2 a second.
  virtual std::uint32_t ticks() const = 0;
  // Waits about the given number of milliseconds.
  virtual void sleep_ms(int milliseconds) = 0;
};

class SystemClock final : public Clock {
 public:
  LocalDateTime now() const override;
  std::uint32_t ticks() const override;
  void sleep_ms(int milliseconds) override;
};

// A clock that stands still until the test moves it; sleeping advances it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(LocalDateTime start = {}) : now_(start) {}
  LocalDateTime now() const override { return now_; }
  std::uint32_t ticks() const override {
    return static_cast<std::uint32_t>(elapsed_ms_ * 182 / 10000);
  }
  void sleep_ms(int milliseconds) override;
  void set(LocalDateTime when) { now_ = when; }
  // Sets the time within the second (0-999), so that a test can stand the
  // clock just before a change of second.
  void set_millisecond(int millisecond) { now_.millisecond = millisecond; }
  // Moves the time of day on (the date is not carried over midnight).
  void advance_seconds(int seconds);

 private:
  LocalDateTime now_;
  std::uint64_t elapsed_ms_ = 0;
};

// The clock in use: the system clock unless a test attached another.
Clock& clock();
void attach_clock(Clock& clock);
void detach_clock();

}  // namespace platform
