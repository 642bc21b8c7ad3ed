// The instruction window of copy and range mode, and ending a mode.
#include "calendar/day_modes.h"

#include "calendar/day_operations.h"
#include "core/app_state.h"
#include "help/help.h"
#include "screen/window.h"

namespace day_modes {

namespace {

constexpr int kLeft = 11;
constexpr int kRight = 64;
constexpr int kBorderAttr = 6;
constexpr int kInsideAttr = 0x70;

}  // namespace

void instruction_window_open(LoopState& state, int top, std::string_view title, int title_attr,
                             std::string_view text) {
  // mode_window holds one handle only; a window still open would be lost when the new handle is
  // stored.
  instruction_window_close(state);
  state.mode_window =
      win_open(top, kLeft, top + 2, kRight, kBorderDouble, kBorderAttr, kInsideAttr);
  // The window did not open, so nothing is printed: the calls below have no handle and would write
  // elsewhere.
  if (state.mode_window == 0) return;
  win_title(title, kTitleCentre, title_attr);
  win_print_at(0, 0, kInsideAttr, text);
  if (state.calendar_window != 0) win_activate(state.calendar_window);
}

void instruction_window_close(LoopState& state) {
  if (state.mode_window == 0) return;
  // win_close takes no handle, so it runs only once the mode's window is the active one; otherwise
  // another window would be closed.
  if (win_activate(state.mode_window) == kWinOk) win_close();
  state.mode_window = 0;
  if (state.calendar_window != 0) win_activate(state.calendar_window);
}

void end_running_mode(LoopState& state) {
  if (!state.copy_mode && !state.range_mode) return;
  day_mode_leave(state);
  state.copy_mode = 0;
  state.range_mode = 0;
  state.range_awaiting_start = 0;
  help_drop();
}

}  // namespace day_modes

void day_mode_leave(LoopState& loop) {
  day_modes::instruction_window_close(loop);
  loop.copy_text.clear();
  // clear() alone keeps the string's capacity; this asks for the note's memory to be given back.
  loop.copy_text.shrink_to_fit();
}
