// Date arithmetic for the whole calendar: day numbers, weekdays, month
// lengths and the "yyyymmdd" date key.
//
// Month lengths follow the Gregorian rule throughout (February has 29 days in
// years divisible by 4, except in years divisible by 100 that are not
// divisible by 400), the same rule day_number follows, so the grid, the
// navigation keys and every date check agree on which days exist.
#pragma once

#include <cstdint>
#include <string>

struct CalendarDate {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1 to month_length(year, month)

  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// A count of days such that consecutive dates have consecutive numbers.
std::int32_t day_number(int month, int day, int year);

// 0 Sunday ... 6 Saturday.
int weekday(std::int32_t day_number);

bool is_leap_year(int year);

// Days in the month (1-12) of the year.
int month_length(int year, int month);

// "yyyymmdd" (%04d%02d%02d).
std::string date_key(int year, int month, int day);

// The English month name, 1-12 ("January" ...).
const char* month_name(int month);

bool date_is_valid(const CalendarDate& date);
