// The loop state and the current date.
#include "core/app_state.h"

#include "platform/os/state_reset.h"

LoopState& loop_state() {
  static LoopState state;
  return state;
}

CalendarDate& current_date() {
  static CalendarDate date;
  return date;
}

VariableHolidayChoices& variable_holiday_choices() {
  static VariableHolidayChoices choices;
  return choices;
}

namespace {
const platform::StateReset loop_state_reset([] {
  loop_state() = LoopState{};
  current_date() = CalendarDate{};
  variable_holiday_choices() = VariableHolidayChoices{};
});
}  // namespace
