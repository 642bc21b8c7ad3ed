// The calendar test fixture.
#include "calendar/calendar_testing.h"

#include "calendar/month_grid.h"
#include "core/title_lines.h"

namespace calendar_testing {

void CalendarTest::show_month(CalendarDate date) {
  highlighted = date;
  month_redraw(month_view());
  weekday_header_draw(settings, loop.calendar_window);
}

}  // namespace calendar_testing
