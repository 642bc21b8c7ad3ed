// The holiday dialogs of the calendar: a fixed holiday (same month and day
// every year) or a variable one (the first to fourth or last weekday of a
// month) is added, replaced or removed, in the database and in the holiday
// lists, and the month on screen is redrawn. Both dialogs open "planifex"
// when they start and close it on every way out; help category 16 is
// current while they run.
#pragma once

#include <string_view>

#include "core/parameter_record.h"
#include "records/store_ends.h"

// kind 'F': the fixed-holiday dialog (the H key, "fixed Holiday");
// kind 'V': the variable-holiday dialog ("Variable holiday"). Other kinds do
// nothing. The program's end is given back when the database does not open
// or a holiday cannot be stored.
records::Outcome<> holiday_dialog(char kind, const ParameterRecord& settings);

// The check of the "Date:" field: the four digits typed (month, then day).
// 0 when the month is 1-12 and the day exists in that month in some year
// (February 29 included), 1 otherwise.
int holiday_date_valid(std::string_view text);

// The two dialogs.
records::Outcome<> fixed_holiday_dialog();
records::Outcome<> variable_holiday_dialog(const ParameterRecord& settings);
