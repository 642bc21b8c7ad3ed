// The commands of the main screen that act on days rather than on a note's
// text: deleting the highlighted day's note, copying it to other days, going
// to a typed date, and choosing a range of days whose notes are exported or
// printed.
//
// Copy and range are modes of the main loop (LoopState::copy_mode,
// range_mode): their instruction window stays open while the user moves the
// highlight with the normal keys; ENTER does the mode's step; ESC or "/"
// leaves the mode. The loop pushes the help category before a mode's
// command runs and pops it when the mode ends.
//
// Invariants:
//  1. Copy mode and range mode are never on together; starting either while
//     one is on ends the running one first (its window goes, its help entry
//     serves the new mode).
//  2. LoopState::mode_window is open exactly while a mode is on; copy_text
//     holds the copied note only while copy mode is on.
//  3. Each command opens "planifex" when it starts and closes it before it
//     returns.
//  4. A command that cannot go on gives back the program's end (the
//     database did not open, a note could not be replaced) and changes
//     nothing more.
#pragma once

#include <functional>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// Deletes the day's note and blanks its mark; with ask set (started
// by its letter) it asks "Delete highlighted day's notes? (Y or N) Y" first.
// A day without a note is left alone without a question.
records::Outcome<> day_note_delete(CalendarDate day, bool ask);

// Starts copy mode with the day's note (help category 47), kept in the
// loop's state, or shows that the day has none.
records::Outcome<> copy_start(CalendarDate day, LoopState& loop, const ParameterRecord& settings);
// ENTER in copy mode: copies the loop's note to the day (asking before it
// overwrites a note there) and marks the day in the settings' highlight.
records::Outcome<> copy_to_current(CalendarDate day, const LoopState& loop,
                                   const ParameterRecord& settings);

// Asks for a date through "Enter New Date: mm/dd/yyyy" and goes there: the
// date typed becomes the highlighted day.
records::Outcome<> date_goto(CalendarDate& highlighted, const LoopState& loop);

// Starts range mode (help category 48), waiting for the start day.
void range_start(LoopState& loop);
// ENTER in range mode: takes the day as the start day, or the end day, asks "Export or
// Print notes (E/P)" and runs the range walk from the earlier day to the
// later; range mode is over afterwards.
records::Outcome<> range_step(CalendarDate day, LoopState& loop);

// ESC or "/" in copy or range mode: closes the mode's instruction window and
// drops the copied note. The loop clears the mode flags and pops the help
// category.
void day_mode_leave(LoopState& loop);

// The walk over the days first to last (first not after last) that exports
// (code 'E') or prints (code 'P') the note of each day that has one. The
// program installs it at start-up; while none is installed the range step
// does nothing once the question is answered.
using RangeWalk =
    std::function<records::Outcome<>(int code, CalendarDate first, CalendarDate last)>;
void range_walk_set(RangeWalk walk);
