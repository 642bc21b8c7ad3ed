// The import command: a text file read into the highlighted day's note
// (the text's rows: notes/import_text.h).
#pragma once

#include "core/calendar_dates.h"
#include "notes/import_text.h"
#include "records/store_ends.h"

// The I key and the main menu's Import, into the day's note. The name is
// used as a path as typed (relative to the current directory), in UTF-8. A
// day that has a note keeps it unless the user answers Y to the overwrite
// question and the new text is stored; a text that cannot be stored, and a
// file without text (empty, or blank lines only), are reported in a window.
// The program's end is given back when the database does not open, or
// when there is no memory for the file's bytes.
records::Outcome<> note_import(CalendarDate day);
