// The state the program's commands work on: the loop's state (the calendar
// window, the loop's mode flags), and with it the settings and the
// highlighted day in one ProgramState, which main owns and hands down part
// by part; and the choices the variable-holiday dialog remembers from one
// use to the next.
#pragma once

#include <cstdint>
#include <string>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"

struct LoopState {
  // The handle of the full-screen calendar window (screen rows 0-24,
  // columns 1-78, no border); 0 until start-up opens it.
  int calendar_window = 0;
  // 1 while the loop waits on the main screen, 0 from the moment the main
  // menu opens: commands started by their letter ask their question only
  // when it is 1.
  std::int16_t hotkey_context = 0;
  std::int16_t copy_mode = 0;
  std::int16_t range_mode = 0;
  std::int16_t range_awaiting_start = 0;
  // While copy or range mode lasts: its instruction window (0 when none is
  // open), the text of the note being copied, the day the range starts on.
  int mode_window = 0;
  std::string copy_text;
  CalendarDate range_first;
};

// The state of the running program that its commands work on: the
// settings, the loop's state and the highlighted day (the day commands act
// on). Main holds the one the program runs on (main/program_state.h) and
// hands its parts to what it starts; nothing below main reaches for it.
struct ProgramState {
  ParameterRecord settings = parameters_defaults(false);
  LoopState loop;
  CalendarDate day;
};

// The last choices made in the variable-holiday dialog, kept while the
// program runs; zero (nothing chosen) at start.
struct VariableHolidayChoices {
  int month = 0;       // 1-12
  int occurrence = 0;  // 1-4 first to fourth, 5 last
  int weekday = 0;     // 1 Sunday - 7 Saturday
  std::string line1;   // the name lines as typed (10 characters each)
  std::string line2;
};

VariableHolidayChoices& variable_holiday_choices();
