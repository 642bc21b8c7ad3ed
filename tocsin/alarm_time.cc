// Alarm times read, placed in local time (localtime_r and mktime, which
// follow the time zone and its daylight saving rules) and written.
#include "tocsin/alarm_time.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace tocsin {
namespace {

// Turns typed clock times into moments, and both back into text. time_read parses the text into a
// ClockTime on the 24-hour clock, next_moment places that in local time after a given moment, and
// clock_text and moment_text write the results on the 12-hour clock. Conversions between moments
// and local dates go through local_tm and local_moment, so the time zone of the process decides
// them.
constexpr const char* kTimeForm = "HH:MM followed by a or p, such as 07:15p";

// The cast matters where char is signed: a byte of 0x80 or more would be negative, which isdigit
// does not allow.
bool is_digit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

std::tm local_tm(std::int64_t moment) {
  const std::time_t t = static_cast<std::time_t>(moment);
  std::tm local{};
  localtime_r(&t, &local);
  return local;
}

// The moment of a local date at a clock time; mktime puts a day number past
// the month's end into the next month.
std::int64_t local_moment(std::tm day, ClockTime time) {
  day.tm_hour = time.hour;
  day.tm_min = time.minute;
  day.tm_sec = 0;
  // Lets mktime find out whether daylight saving applies on that date; the flag copied from the
  // current day could be an hour off across a change.
  day.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&day));
}

}  // namespace

TimeRead time_read(std::string_view text) {
  TimeRead result;
  if (text.find_first_not_of(" :") == std::string_view::npos) {
    result.error = "no alarm time given (the time is blank)";
    return result;
  }
  const std::string shown(text);
  auto refuse = [&] {
    result.error = "\"" + shown + "\" is not a time of the 12-hour clock (" + kTimeForm + ")";
    return result;
  };
  // "07:15p" runs as follows: two digits give hour 7, the colon is skipped, the minute is 15, and
  // p makes the hour 7 + 12 = 19.
  std::size_t at = 0;
  int hour = 0;
  while (at < text.size() && at < 2 && is_digit(text[at])) hour = hour * 10 + (text[at++] - '0');
  // At most two digits were taken, so "123:00p" fails here on its 3.
  if (at == 0 || at >= text.size() || text[at] != ':') return refuse();
  ++at;
  if (at + 2 > text.size() || !is_digit(text[at]) || !is_digit(text[at + 1])) return refuse();
  const int minute = (text[at] - '0') * 10 + (text[at + 1] - '0');
  at += 2;
  if (at >= text.size()) return refuse();
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at++])));
  if (letter != 'a' && letter != 'p') return refuse();
  if (at < text.size() && (text[at] == 'm' || text[at] == 'M')) ++at;
  if (at != text.size() || hour < 1 || hour > 12 || minute > 59) return refuse();
  ClockTime time;
  // The remainder turns 12 into 0 first, so 12:00a is hour 0 and 12:30p is hour 12.
  time.hour = hour % 12 + (letter == 'p' ? 12 : 0);
  time.minute = minute;
  result.time = time;
  return result;
}

std::int64_t next_moment(std::int64_t now, ClockTime time) {
  std::tm day = local_tm(now);
  const std::int64_t today = local_moment(day, time);
  // Strictly later: at 09:05:30 the time 09:05 means 09:05:00, which has passed, so it goes to
  // tomorrow.
  if (today > now) return today;
  // One calendar day rather than 86400 seconds, because a day on which the clocks change is longer
  // or shorter.
  day.tm_mday += 1;
  return local_moment(day, time);
}

std::string clock_text(ClockTime time) {
  const int hour12 = time.hour % 12 == 0 ? 12 : time.hour % 12;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d %s", hour12, time.minute,
                time.hour < 12 ? "AM" : "PM");
  return text;
}

ClockTime clock_time_of(std::int64_t moment) {
  const std::tm local = local_tm(moment);
  return {local.tm_hour, local.tm_min};
}

std::string moment_text(std::int64_t moment) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::tm local = local_tm(moment);
  char text[48];
  std::snprintf(text, sizeof text, "%s %02d %s %04d ", kDays[local.tm_wday % 7], local.tm_mday,
                kMonths[local.tm_mon % 12], local.tm_year + 1900);
  return text + clock_text({local.tm_hour, local.tm_min});
}

}  // namespace tocsin
