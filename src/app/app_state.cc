// The loop state and the current date.
#include "app/app_state.h"

// Each accessor hands out one function-local static built on first use, and the reset callback
// assigns defaults into those same objects, so references already taken stay valid.
LoopState& loop_state() {
  static LoopState state;
  return state;
}

CalendarDate& current_date() {
  static CalendarDate date;
  return date;
}
