// The range walk: the notes of a range of days, each written to an export
// file of its own or printed. The range selection of the main screen calls
// it once the range's last day is chosen.
#pragma once

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// The choices of the range's question.
inline constexpr int kRangeExport = 'E';
inline constexpr int kRangePrint = 'P';

// Walks the days from first to last (a range given backwards is walked from
// the earlier day): each day becomes the highlighted day in turn, and a day
// that has a note has it written, with code 'E', to the file
// "%02d%02d%04d.EXP" (month, day, year) in the current directory, with any
// other code to the notes printer with the settings given. Days without a
// note give nothing. Clears the loop's range_mode at the end and leaves the
// highlight on the range's last day (the month redrawn when that day is in
// another month). The program's end is given back when the database does
// not open.
records::Outcome<> range_export_or_print(int code, CalendarDate first, CalendarDate last,
                                         CalendarDate& highlighted, LoopState& loop,
                                         const ParameterRecord& settings);
