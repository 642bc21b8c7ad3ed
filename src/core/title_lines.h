// The calendar window outside the day cells: the title line, the help line
// with the month title and the clock, the weekday header, and the " Please
// Wait " notice. All positions are calendar-window rows and columns (window
// column c is screen column c + 1). Each drawing function is given the
// calendar window and the settings whose colours it uses.
#pragma once

#include <string>

#include "core/parameter_record.h"

// Rewrites rows 0 and 1 in the header colour: the title, the help line, the
// month title at column 1 and the clock with the time of day now, so that a
// screen with redrawn title lines is complete.
void title_lines_draw(const ParameterRecord& settings, int window);
// Row 0 as above and 38 blanks at row 1 column 20 (the help text goes, the
// month title and the clock stay).
void title_banner_draw(const ParameterRecord& settings, int window);
// " Please Wait " on row 0 until the next title_lines_draw.
void please_wait_show(const ParameterRecord& settings, int window);
// Rows 3 and 4: the weekday names between vertical lines, and the separator.
void weekday_header_draw(const ParameterRecord& settings, int window);

// The idle handler: writes the time of day in 12-hour form at row 1 column
// 65 when its text changed since it was last shown.
void clock_show(const ParameterRecord& settings, int window);
// Milliseconds until the clock's text next changes (its next second): the
// idle handler's due time, so that the key reader sleeps until then.
int clock_next_change_ms();
// "hh:mm:ss AM" for a time of day (hours 0-23): 12-hour form, a one-digit
// afternoon hour preceded by a blank.
std::string clock_text(int hour, int minute, int second);

// The month title of the shown month: month name, a blank and the year.
// Formatted when a month is filled; title_lines_draw writes it.
std::string month_title();
void month_title_set(int year, int month);
