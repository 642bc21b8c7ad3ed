// The parts copy mode and range mode share: their instruction window and
// the ending of a running mode when another one starts. Used by the day
// operations only (calendar/day_operations.h is their interface).
#pragma once

#include <string_view>

#include "core/app_state.h"

namespace day_modes {

// Opens the instruction window over screen rows top to top + 2, columns
// 11-64 (double border in attribute 6, inside 0x70), with its title centred
// on the border and its text on the inside row, and keeps its handle in
// the loop's mode_window. The calendar window stays the active one.
void instruction_window_open(LoopState& loop, int top, std::string_view title, int title_attr,
                             std::string_view text);
// Closes the instruction window, if one is open.
void instruction_window_close(LoopState& loop);

// Called first by the commands that start a mode: when copy or range mode is
// on, it ends as ESC would end it, except that the help entry the loop
// pushed for the new command is dropped (the running mode's entry serves
// the new one).
void end_running_mode(LoopState& loop);

}  // namespace day_modes
