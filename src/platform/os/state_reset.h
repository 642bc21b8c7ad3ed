// The program's long-lived state and its one reset. The state that lives
// from one command to the next (main's program state: the settings, the
// loop's state and the highlighted day; the month and help state, the
// holiday lists, the window kit, the editor's windows, the database
// engine's pool, the command table, the start directory, the signal flags,
// the screen) is spread over the layers
// that own it; each piece adds its own reset to this registry, and
// app_state_reset() runs them all, which puts the program back where it
// stood before start-up. Test fixtures call it around every test.
//
// The registry lives in the lowest layer so that every layer, the database
// engine included, can add itself without knowing the layers above.
//
// Invariants: a reset puts back only its own state, draws nothing and opens
// nothing, so the order in which the resets run does not matter; a reset is
// added once however often it is named. The console and clock that a test
// attaches are not state of the program but its wiring: the fixture that
// attaches them detaches them.
#pragma once

namespace platform {

using StateResetFunction = void (*)();

// Adds a reset to the registry.
void state_reset_add(StateResetFunction reset);

// Adds its reset when constructed: an object at namespace scope beside the
// state, in the file that defines it, so that the reset is in every program
// that has the state.
class StateReset {
 public:
  explicit StateReset(StateResetFunction reset) { state_reset_add(reset); }
};

// Runs every reset added so far.
void app_state_reset();

}  // namespace platform
