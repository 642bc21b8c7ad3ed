// The registry of the resets of the program's long-lived state.
#include "platform/os/state_reset.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// Constructed on first use: resets are added while the program's objects
// are initialised, in no fixed order of files.
std::vector<StateResetFunction>& resets() {
  static std::vector<StateResetFunction> registered;
  return registered;
}

}  // namespace

void state_reset_add(StateResetFunction reset) {
  std::vector<StateResetFunction>& all = resets();
  if (reset != nullptr && std::find(all.begin(), all.end(), reset) == all.end()) {
    all.push_back(reset);
  }
}

void app_state_reset() {
  // By index, so that a reset added while the walk runs (by an object
  // constructed on first use) does not invalidate it, and runs too.
  for (std::size_t i = 0; i < resets().size(); ++i) resets()[i]();
}

}  // namespace platform
