// The export command: the highlighted day's note written to a text file
// whose name the user types.
#pragma once

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// The X key and the main menu's eXport. The name is used as a path as
// typed (relative to the current directory), in UTF-8; ESC writes nothing.
// The program's end is given back when the database does not open.
records::Outcome<> notes_export(CalendarDate day, const ParameterRecord& settings,
                                int calendar_window);
