// What the parts of the window kit share among themselves (not for callers):
// the input queue between the console and the key readers, the mouse state
// fed from it, and the reset hooks of each part.
#pragma once

#include <optional>

#include "platform/console.h"

namespace screen::internal {

// One entry of the input queue: a key code, or a mouse button result
// (-1 right, -2 left released) that only kbd_get hands out.
using InputCode = int;

// Takes the next queued code without waiting; nothing when the queue is
// empty.
std::optional<InputCode> queue_take();
std::optional<InputCode> queue_peek();
bool queue_empty();
// Looks at the console once (timeout_ms 0: without waiting, negative: without
// limit) and queues what arrives: keys, and mouse releases as -1/-2 while
// mouse support is on; mouse events update the mouse state. Returns false
// when nothing arrived. The screen is presented first whenever the call may
// wait.
bool pump(int timeout_ms);
// Waits for input until the idle handler is due and runs the idle handler
// when it is due or the wait ended without input; looks at the signal flags
// first. Used by every key reader of the kit.
void wait_for_input();
// Looks for input for a caller that polls (kbd_ready, bios_key_waiting):
// shows the screen, looks without waiting, and once many looks in a row
// found nothing waits a few milliseconds per look.
void poll();
// Runs the break and terminate handlers when their signal flags are set.
void check_signals();

// Mouse state (mouse.cc), fed by pump.
void mouse_apply(const platform::MouseEvent& event);
bool mouse_reports_buttons();

// Reset hooks of the parts: each part adds its own to the program's state
// reset (platform/os/state_reset.h), and kit_reset calls them all.
void reset_windows();
void reset_keyboard();
void reset_mouse();
void reset_cursor();
void reset_menus();

}  // namespace screen::internal
