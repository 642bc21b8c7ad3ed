// Dates on planifex's command line: given as YYYY-MM-DD (years 1 to 9999),
// "today", "tomorrow" or "+N" (N days after today, N at most 3,652,059),
// and printed as YYYY-MM-DD.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/calendar_dates.h"

// The date the text names, counted from today; nothing when it names none.
std::optional<CalendarDate> cli_date_read(std::string_view text, const CalendarDate& today);

// The date n days after (or before, for n < 0) the date; nothing outside
// the years 1 to 9999.
std::optional<CalendarDate> cli_date_add(const CalendarDate& date, long n);

// "YYYY-MM-DD".
std::string cli_date_text(const CalendarDate& date);

// "Monday" ... "Sunday".
const char* cli_weekday_name(const CalendarDate& date);
