// The variable-holiday dialog's remembered choices.
#include "core/app_state.h"

#include "platform/os/state_reset.h"

VariableHolidayChoices& variable_holiday_choices() {
  // Built on first call, so other files' static initializers can use it before this file's own
  // run.
  static VariableHolidayChoices choices;
  return choices;
}

namespace {
const platform::StateReset choices_reset([] {
  variable_holiday_choices() = VariableHolidayChoices{};
});
}  // namespace
