// The telephone list: a window over the calendar that shows one phone entry
// at a time (records/phone_record.h) as an editable form of five fields, the
// name, three address lines and the telephone number, in the order of
// "phone index" (the name line, letters compared without regard to case).
//
//   key                           action
//   ESC                           close the list
//   ENTER on the telephone field,
//   Ctrl-ENTER                    save the form: replace the entry shown, or
//                                 add a new one; then a blank form
//   grey +                        a blank form for a new entry
//   grey -                        delete the entry shown, after a question
//   PgDn / PgUp                   the next / previous entry
//   Ctrl-Home / Ctrl-End          the first entry / the last record
//   Alt-S, Ctrl-S, Alt-F, Ctrl-F  search by name
//   Alt-P                         print the list, then the first entry
//   Alt-D, Ctrl-D                 dial the number in the form
//   Alt-C                         the printer and modem settings, then the
//                                 first entry
//
// Form states: stored while the form shows the phone entry the index stands
// on, new otherwise (a blank form, or one typed over a blank form). Saving
// replaces the entry in the stored state and adds one in the new state. A
// position that holds no phone entry (the index also holds the holidays,
// and the variable ones follow the last phone entry) shows a blank form.
//
// A save that fails is reported in a window and the typed entry stays on
// the form, to be saved again.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

// Opens "planifex" and runs the list until ESC; the database is closed on
// return. Alt-C changes the settings it is given; the title lines and the
// clock are drawn in the calendar window. Gives back the program's end
// ("\nError reopening database in phone") when the database does not open,
// or later does not open again.
records::Outcome<> phone_list(ParameterRecord& settings, int calendar_window);
