// Date arithmetic: day numbers, weekdays, month lengths, date keys.
#include "core/calendar_dates.h"

#include <array>
#include <cstdio>

std::int32_t day_number(int month, int day, int year) {
  // Counted from March so that the leap day is the last day of the year.
  std::int32_t m = month + 9;
  const std::int32_t y = year + m / 12 + 399;
  m = m % 12;
  // (153 * m + 2) / 5 gives the days before month m, counted from March: 0 for March, 31 for
  // April, 61 for May.
  return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + day - 146037;
}

int weekday(std::int32_t number) {
  // The remainder takes the dividend's sign: number -6 gives -1, which becomes 6, Saturday.
  const int remainder = static_cast<int>((number + 5) % 7);
  return remainder < 0 ? remainder + 7 : remainder;
}

bool is_leap_year(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int month_length(int year, int month) {
  static constexpr std::array<int, 12> kLengths = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 0 keeps a bad month from indexing the table.
  if (month < 1 || month > 12) return 0;
  if (month == 2 && is_leap_year(year)) return 29;
  return kLengths[month - 1];
}

std::string date_key(int year, int month, int day) {
  char text[32];
  // Zero padding makes the keys of years 0 to 9999 sort in date order.
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

const char* month_name(int month) {
  static constexpr std::array<const char*, 12> kNames = {
      "January", "February", "March",     "April",   "May",      "June",
      "July",    "August",   "September", "October", "November", "December"};
  if (month < 1 || month > 12) return "";
  return kNames[month - 1];
}

// Any year is accepted; 29 February passes only in leap ones.
bool date_is_valid(const CalendarDate& date) {
  return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
         date.day <= month_length(date.year, date.month);
}
