// Test support for the calendar screens: the program fixture
// (core/program_testing.h: a "planifex" database in a temporary current
// directory, the calendar window open) with the month drawn on demand.
#pragma once

#include "calendar/month_grid.h"
#include "core/calendar_dates.h"
#include "core/program_testing.h"

namespace calendar_testing {

class CalendarTest : public core_testing::ProgramTest {
 protected:
  using ProgramTest::ProgramTest;
  // The month screen's drawing handed down as start-up hands it down.
  void SetUp() override;
  // Makes the date current and draws its month as start-up and the main
  // loop's first pass do (the weekday header included).
  void show_month(CalendarDate date);
  // The grid as the fixture's state shows it.
  MonthView month_view() { return {settings, loop.calendar_window, highlighted}; }
};

}  // namespace calendar_testing
