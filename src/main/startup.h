// Start-up: from the command line to the first full screen of the calendar.
#pragma once

#include "records/store_ends.h"

// Runs every start-up step in order and leaves the calendar window open with
// the current month drawn, ready for the command loop.
// whole_check: the whole database is checked whatever its record of the
// last clean end says (planifex --check). Gives back the program's end when
// a step cannot go on (the database, the holidays, the settings, the to-do
// carry forward, the month).
records::Outcome<> startup_run(bool whole_check = false);
