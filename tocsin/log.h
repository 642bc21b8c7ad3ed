// The server's log and clock. The log takes one line per event (started,
// alarm set, rung, cancelled, a request refused): standard error in the
// foreground (the journal when systemd runs the server), the system log
// (which the journal keeps too) once the server has left its terminal. The
// clock gives the moment in seconds since 1970; tests put their own in.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tocsin {

class Log {
 public:
  virtual ~Log() = default;
  virtual void line(std::string_view text) = 0;
};

// Lines on a stream, each after the local date and time it was written.
class StreamLog final : public Log {
 public:
  explicit StreamLog(std::ostream& out) : out_(out) {}
  void line(std::string_view text) override;

 private:
  std::ostream& out_;
};

// Lines in the system log under the name "tocsin".
class SystemLog final : public Log {
 public:
  SystemLog();
  ~SystemLog() override;
  SystemLog(const SystemLog&) = delete;
  SystemLog& operator=(const SystemLog&) = delete;
  void line(std::string_view text) override;
};

// Lines kept for a test to read.
class MemoryLog final : public Log {
 public:
  void line(std::string_view text) override { lines.emplace_back(text); }
  std::vector<std::string> lines;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t now() const override;
};

// Stands still until the test moves it; safe to move while a server thread
// reads it.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t start) : now_(start) {}
  std::int64_t now() const override { return now_.load(); }
  void set(std::int64_t moment) { now_.store(moment); }
  void advance(std::int64_t seconds) { now_.fetch_add(seconds); }

 private:
  std::atomic<std::int64_t> now_;
};

}  // namespace tocsin
