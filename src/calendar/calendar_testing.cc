// The calendar test fixture.
#include "calendar/calendar_testing.h"

#include "calendar/month_grid.h"
#include "core/app_state.h"

namespace calendar_testing {

void CalendarTest::show_month(CalendarDate date) {
  current_date() = date;
  EXPECT_TRUE(month_redraw());
}

}  // namespace calendar_testing
