// Mouse state of the window kit, fed by the key reader from the console's
// mouse events. Positions are screen rows 0-24 and columns 0-79.
#pragma once

// Mouse support levels (mouse_support).
inline constexpr int kMouseKeysOnly = 0;  // mouse events are ignored
inline constexpr int kMouseOn = 1;        // buttons tracked, kbd_get gives -1/-2

inline constexpr int kMouseButtonLeft = 0;
inline constexpr int kMouseButtonRight = 1;

struct MouseStatus {
  bool left_down = false;
  bool right_down = false;
  int row = 0;
  int col = 0;
};

// Looks for a mouse; returns 1 when there is one (support then turns on),
// 0 otherwise.
int mouse_init();
// Sets the support level; returns the previous one.
int mouse_support(int level);
int mouse_support_level();
// The text pointer's screen and cursor masks (kept for the backend; the
// terminal draws its own pointer).
void mouse_cursor(int screen_mask, int cursor_mask);
// Pointer visibility with the usual counter: show increments up to 0 (shown),
// hide decrements.
void mouse_show();
void mouse_hide();
bool mouse_visible();
// Buttons and position as of the last mouse event the kit took from the
// console (kbd_get, kbd_ready and bios_key_waiting take events; a caller that
// polls for drags calls one of those in its loop).
MouseStatus mouse_status();
// Releases of a button since the last call or mouse_clear, and where the last
// one happened (row/col may be null). The count is reset by the call.
int mouse_releases(int button, int* row, int* col);
// Forgets counted releases and button states.
void mouse_clear();
