// Printing the note of the current day on the notes printer: the P key and
// "Prtnote" of the main screen, and each day of a printed range.
//
// Each row of the note (74 characters) is printed without its leading and
// trailing blanks, after the margin (0 to 20 blanks, from
// notes_printer_margin; a setting outside that gives none) and followed by a
// line feed, which the printer receives as CR LF; then a form feed. No page
// headers, no page numbers. A printer error answered with Abort stops the
// note at that write, without the form feed. A day without a note says so
// in a window until a key is pressed.
#pragma once

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// Prints the day's note with the notes printer of the settings; " Please
// Wait " and the title lines are drawn in the calendar window. Gives back
// the program's end when the database does not open or the printer's
// serial speed is none of the five.
records::Outcome<> note_print(CalendarDate day, const ParameterRecord& settings,
                              int calendar_window);
