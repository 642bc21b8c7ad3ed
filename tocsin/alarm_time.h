// Alarm times: the clock time of a request ("07:15p", the 12-hour clock
// with a for the morning and p for the afternoon), the moment it stands for
// (the next moment with that clock time: today, or tomorrow once it has
// passed), and how times and moments are written for the user. Moments are
// seconds since 1970 (UTC); clock times are local.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tocsin {

// A local clock time on the 24-hour clock.
struct ClockTime {
  int hour = 0;  // 0-23
  int minute = 0;
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

struct TimeRead {
  std::optional<ClockTime> time;
  std::string error;  // why the text is no time, when it is not
};

// Reads "HH:MMa" or "HH:MMp" (a one-digit hour, either case of the letter
// and a following "m" are taken too): hours 1-12, minutes 00-59. A text of
// nothing but blanks and the colon (an alarm dialog's empty time) is
// refused as blank.
TimeRead time_read(std::string_view text);

// The first moment after `now` whose local clock time is `time`, at its
// first second: today's when that is still to come, else tomorrow's.
std::int64_t next_moment(std::int64_t now, ClockTime time);

// "09:06 AM".
std::string clock_text(ClockTime time);
// The local date and clock time of a moment: "Sun 20 Dec 2026 09:06 AM".
std::string moment_text(std::int64_t moment);
// The local clock time of a moment.
ClockTime clock_time_of(std::int64_t moment);

}  // namespace tocsin
