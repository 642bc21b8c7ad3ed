// Start-up: from the command line to the first full screen of the calendar.
#pragma once

// Runs every start-up step in order and leaves the calendar window open with
// the current month drawn, ready for the command loop.
// whole_check: the whole database is checked whatever its record of the
// last clean end says (planifex --check).
void startup_run(bool whole_check = false);
