// Loading the holiday lists from the database at start-up.
#pragma once

#include "records/store_ends.h"

// Fills both holiday lists from the "planifex" database: at most 25 fixed
// holidays in month-day order and 25 variable holidays in month, occurrence,
// weekday order, each list ended by its marker. A record that cannot be read
// stops the loading of its kind. When the database cannot be opened the
// program's end is given back: "\nError reopening database in load holidays
// function" and status 1.
records::Outcome<> holidays_load();
