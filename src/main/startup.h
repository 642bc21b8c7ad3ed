// Start-up: from the command line to the first full screen of the calendar.
#pragma once

// Runs every start-up step in order and leaves the calendar window open with
// the current month drawn, ready for the command loop.
void startup_run();
