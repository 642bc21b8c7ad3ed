// Mouse state of the kit. Invariants: button flags follow the last press or
// release seen; release counts only grow until read or cleared; nothing is
// tracked while support is "keys only".
#include "screen/mouse.h"

#include <utility>

#include "platform/console.h"
#include "platform/os/state_reset.h"
#include "screen/kit_internal.h"

namespace {

struct MouseState {
  int support = kMouseKeysOnly;
  // Starts one below shown, so the first mouse_show makes the pointer visible.
  int visibility = -1;  // shown when 0
  int screen_mask = 0xFFFF;
  int cursor_mask = 0x7700;
  MouseStatus now;
  // These arrays are indexed by kMouseButtonLeft (0) and kMouseButtonRight (1).
  int releases[2] = {0, 0};
  int release_row[2] = {0, 0};
  int release_col[2] = {0, 0};
};

// The object is built on first use, so it is ready whatever order the static objects of different
// files are constructed in.
MouseState& state() {
  static MouseState s;
  return s;
}

}  // namespace

namespace screen::internal {

void mouse_apply(const platform::MouseEvent& event) {
  MouseState& s = state();
  if (s.support == kMouseKeysOnly) return;
  s.now.row = event.row;
  s.now.col = event.col;
  const bool left = event.button == platform::MouseButton::Left;
  // Every button other than the left one is counted as the right.
  const int index = left ? kMouseButtonLeft : kMouseButtonRight;
  switch (event.action) {
    case platform::MouseAction::Press: (left ? s.now.left_down : s.now.right_down) = true; break;
    case platform::MouseAction::Drag: s.now.left_down = true; break;
    case platform::MouseAction::Release:
      (left ? s.now.left_down : s.now.right_down) = false;
      ++s.releases[index];
      s.release_row[index] = event.row;
      s.release_col[index] = event.col;
      break;
  }
}

bool mouse_reports_buttons() { return state().support != kMouseKeysOnly; }

void reset_mouse() { state() = MouseState{}; }

namespace {
const platform::StateReset mouse_state(reset_mouse);
}  // namespace

}  // namespace screen::internal

int mouse_init() {
  // The console is asked for only when one is attached; without one the level becomes keys only.
  const bool present = platform::console_attached() && platform::console().has_mouse();
  state().support = present ? kMouseOn : kMouseKeysOnly;
  return present ? 1 : 0;
}

int mouse_support(int level) {
  // Any level other than kMouseKeysOnly is stored as kMouseOn, so callers get back only 0 or 1.
  return std::exchange(state().support, level == kMouseKeysOnly ? kMouseKeysOnly : kMouseOn);
}

int mouse_support_level() { return state().support; }

void mouse_cursor(int screen_mask, int cursor_mask) {
  state().screen_mask = screen_mask;
  state().cursor_mask = cursor_mask;
}

void mouse_show() {
  // Stops at 0, so extra calls are not saved up against later hides. After two hides from the
  // shown state the counter is -2, and two shows are needed.
  if (state().visibility < 0) ++state().visibility;
}

void mouse_hide() { --state().visibility; }

bool mouse_visible() { return state().visibility == 0; }

MouseStatus mouse_status() { return state().now; }

int mouse_releases(int button, int* row, int* col) {
  const int index = button == kMouseButtonRight ? kMouseButtonRight : kMouseButtonLeft;
  MouseState& s = state();
  // The position is filled in even when the count is 0; it is then that of an earlier release, or
  // 0, 0 if there was none.
  if (row) *row = s.release_row[index];
  if (col) *col = s.release_col[index];
  return std::exchange(s.releases[index], 0);
}

// The pointer position and the places of the last releases are kept.
void mouse_clear() {
  MouseState& s = state();
  s.releases[0] = s.releases[1] = 0;
  s.now.left_down = s.now.right_down = false;
}
