// The loop state and the current date.
#include "core/app_state.h"

#include "platform/os/state_reset.h"

ProgramState& program_state() {
  static ProgramState state;
  return state;
}

LoopState& loop_state() { return program_state().loop; }

CalendarDate& current_date() { return program_state().day; }

VariableHolidayChoices& variable_holiday_choices() {
  static VariableHolidayChoices choices;
  return choices;
}

namespace {
const platform::StateReset loop_state_reset([] {
  program_state() = ProgramState{};
  variable_holiday_choices() = VariableHolidayChoices{};
});
}  // namespace
