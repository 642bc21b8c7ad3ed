// The program's one ProgramState.
#include "main/program_state.h"

#include "platform/os/state_reset.h"

// The state is built on the first call; a reset assigns over it, keeping references valid.
ProgramState& program_state() {
  static ProgramState state;
  return state;
}

namespace {
const platform::StateReset program_state_reset([] { program_state() = ProgramState{}; });
}  // namespace
