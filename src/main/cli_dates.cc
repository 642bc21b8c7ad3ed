// Command-line dates; see cli_dates.h.
#include "main/cli_dates.h"

#include <charconv>
#include <cstdio>

namespace {

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
long days_from_civil(int y, int m, int d) {
  // The year is counted from March, so a leap day falls at its end and needs no special case:
  // 2028-02-29 belongs to 2027 here.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  // Days since 1 March: the factor 153/5 spreads the months of 31 and 30 days, giving 31 for April
  // 1 and 61 for May 1.
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 days make 400 years; 719468 is the count from 0000-03-01 to 1970-01-01.
  return era * 146097 + doe - 719468;
}

CalendarDate civil_from_days(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  // The corrections take out the leap days before dividing: on the era's last day, 146096, they
  // leave 145999, so the year is 399 and not 400.
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
  return {y, m, d};
}

std::optional<long> number(std::string_view digits) {
  // Nine digits fit a 32-bit long, so the conversion cannot overflow.
  if (digits.empty() || digits.size() > 9) return std::nullopt;
  // from_chars would take a minus sign, so this check is what refuses "+-1".
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CalendarDate> cli_date_add(const CalendarDate& date, long n) {
  const CalendarDate out = civil_from_days(days_from_civil(date.year, date.month, date.day) + n);
  if (out.year < 1 || out.year > 9999) return std::nullopt;
  return out;
}

std::optional<CalendarDate> cli_date_read(std::string_view text, const CalendarDate& today) {
  if (text == "today") return today;
  if (text == "tomorrow") return cli_date_add(today, 1);
  if (text.starts_with('+')) {
    const auto n = number(text.substr(1));
    if (!n) return std::nullopt;
    return cli_date_add(today, *n);
  }
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const auto year = number(text.substr(0, 4));
  const auto month = number(text.substr(5, 2));
  const auto day = number(text.substr(8, 2));
  if (!year || !month || !day) return std::nullopt;
  const CalendarDate date{static_cast<int>(*year), static_cast<int>(*month),
                          static_cast<int>(*day)};
  if (date.year < 1 || !date_is_valid(date)) return std::nullopt;
  return date;
}

std::string cli_date_text(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

const char* cli_weekday_name(const CalendarDate& date) {
  static constexpr const char* kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
  // The count is negative before 1970, so the remainder lies in -6 to 6; adding 11 keeps the index
  // positive and puts day 0 at 4, Thursday. 0001-01-01 leaves -3, which gives 8 and then 1,
  // Monday.
  const long days = days_from_civil(date.year, date.month, date.day);
  // 1970-01-01 was a Thursday.
  return kNames[((days % 7) + 11) % 7];
}
