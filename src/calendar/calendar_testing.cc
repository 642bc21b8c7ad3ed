// The calendar test fixture.
#include "calendar/calendar_testing.h"

#include "calendar/month_grid.h"
#include "core/month_screen.h"
#include "core/title_lines.h"

namespace calendar_testing {

void CalendarTest::SetUp() {
  ProgramTest::SetUp();
  // Both callbacks capture this and read the fixture's state when they are called, so a later
  // change of highlighted shows at the next refresh.
  month_screen_set({[this] { title_lines_draw(settings, loop.calendar_window); },
                    [this] { return month_screen_refresh(month_view()); }});
}

void CalendarTest::show_month(CalendarDate date) {
  // Set before the redraw, because month_view() hands this date on.
  highlighted = date;
  EXPECT_TRUE(month_redraw(month_view()));
  weekday_header_draw(settings, loop.calendar_window);
}

}  // namespace calendar_testing
