// Printing the shown month as the calendar screen shows it ("prtcaL" and
// the L key of the main screen).
//
// The screen below the title line (rows 1-24, columns 0-78) is saved to the
// work file "ctf!@#$%.(_)" in the current directory (layout of
// screen/screen_file.h), read back and sent to the calendar printer as
// lines of 79 cells: columns 1-78 of a row and column 0 of the next, each
// line after the margin (0 to 80 blanks from notes_printer_margin; a setting
// outside that gives none) and each but the first after CR LF. On the way:
//  - unless laser_graphics is 'Y', line-drawing characters become ASCII:
//    corners "*", horizontal lines and tees down and up "-", vertical lines
//    and tees right and left "|", the cross "+";
//  - the note mark (character 13) prints as 0xDF with laser_graphics 'Y',
//    else as "*";
//  - on the first line the cells 0-19 are upper-cased (the month title),
//    cell 20 is kept and cells 21-78 print as blanks (the key help and the
//    clock of the title line never appear).
// A printer whose name begins "HP Laserjet" (that case) gets the font
// CALENDAR.FNT first and ends with CR, form feed and the printer reset
// ESC "E"; any other ends with CR LF and a form feed. The work file is
// removed however the run ends.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

inline constexpr char kCalendarWorkFile[] = "ctf!@#$%.(_)";

// Prints the screen as above, with the printer and margin of the settings;
// " Please Wait " and the title lines are drawn in the calendar window.
records::Outcome<> calendar_print(const ParameterRecord& settings, int calendar_window);
