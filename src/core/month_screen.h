// The month screen as main draws it, for a command whose own windows go on
// after a change the month screen must show first: the title lines back after
// " Please Wait " before a message, the highlight on the day a range walk
// ended on before its summary. Main hands its drawing down once
// (month_screen_set); a command asks for it and never draws the month screen
// itself. After every command the main loop draws the month screen anyway.
//
// Invariant: without month_screen_set (a test of a command alone) the asks
// draw nothing; the state reset forgets the drawing.
#pragma once

#include <functional>

#include "records/store_ends.h"

struct MonthScreenDrawing {
  std::function<void()> title_lines;  // rows 0 and 1 as the main screen shows them
  // The whole month screen from its state; the program's end when the
  // month's notes cannot be looked up.
  std::function<records::Outcome<>()> month;
};

void month_screen_set(MonthScreenDrawing drawing);

// The title lines now.
void title_lines_show();
// The whole month screen now, title lines included; the drawing's end, handed
// on.
records::Outcome<> month_screen_show();
