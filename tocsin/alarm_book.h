// The pending alarms of the server, and their text form, which is the state
// file:
//
//   tocsin-alarms 1 next <id>          header: format 1, the next alarm number
//   <id> TAB <moment> TAB <message>    one line per alarm, in the book's order
//
// <id> is a decimal number from 1, <moment> the alarm's time in seconds
// since 1970 (UTC, decimal, may be negative), <message> a checked alarm
// message (tocsin/alarm_message.h: no tab, no line feed). Lines end with a
// line feed.
//
// Invariants: alarms are ordered by moment, then by number; numbers are
// unique and below next_id, which only grows (a cancelled alarm's number is
// never given again while the state file lasts); a book holds at most
// kAlarmsMax alarms, so that its state file is at most kStateMaxBytes long
// and a LIST reply of all of them fits a client's reply (tocsin/protocol.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tocsin {

// The most alarms the server keeps.
inline constexpr std::size_t kAlarmsMax = 1000;
// The longest alarm line of the state file: a number of up to 10 digits, a
// moment of up to 20 characters, a message of up to 160 bytes (40
// characters of up to 4 bytes), two tabs and the line feed.
inline constexpr std::size_t kStateLineMaxBytes = 10 + 1 + 20 + 1 + 160 + 1;
// The longest state file: the header (its number of up to 10 digits) and
// kAlarmsMax of the longest lines.
inline constexpr std::size_t kStateMaxBytes = 21 + 10 + 1 + kAlarmsMax * kStateLineMaxBytes;

struct Alarm {
  std::uint32_t id = 0;
  std::int64_t moment = 0;
  std::string message;
  friend bool operator==(const Alarm&, const Alarm&) = default;
};

class AlarmBook;

// What reading a state file gave.
struct BookRead {
  bool ok = false;                    // false: the text is no state file (see error)
  std::string error;                  // why not
  std::vector<std::string> warnings;  // lines left out, and why
};

class AlarmBook {
 public:
  // True when the book holds kAlarmsMax alarms (add takes no more).
  bool full() const { return alarms_.size() >= kAlarmsMax; }
  // Adds an alarm with the next number and returns it; the book must not be
  // full.
  const Alarm& add(std::int64_t moment, std::string message);
  // Removes the alarm with the number; false when there is none.
  bool cancel(std::uint32_t id);
  // Removes the alarms due by `now` (their moment is not after it) and
  // returns them, earliest first.
  std::vector<Alarm> take_due(std::int64_t now);
  // The earliest moment of a pending alarm.
  std::optional<std::int64_t> next_moment() const;

  const std::vector<Alarm>& alarms() const { return alarms_; }
  std::uint32_t next_id() const { return next_id_; }

  std::string to_text() const;
  // Replaces the book with the one of the text. A header that is not this
  // format's leaves the book as it was (ok false); a line that is not an
  // alarm (or repeats a number) is left out with a warning, and so are the
  // alarms after the first kAlarmsMax.
  BookRead read_text(std::string_view text);

 private:
  void insert(Alarm alarm);
  std::vector<Alarm> alarms_;
  std::uint32_t next_id_ = 1;
};

}  // namespace tocsin
