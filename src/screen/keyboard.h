// The key reader of the window kit and its type-ahead, hot keys, idle handler
// and signal handlers.
//
// Key codes are PC BIOS codes (scan code * 256 + character). kbd_get adds -2
// (left mouse button released) and -1 (right button released) while mouse
// support is on. Order of input: keys pushed with kbd_push first (first in,
// first out), then console events. The key reader shows the screen before it
// waits, waits in short slices, calls the idle handler between slices and
// looks at the signal flags in every slice.
#pragma once

#include <functional>
#include <map>

// A hot key runs its handler inside kbd_get and is not returned; the handler
// gets the key code.
using KbdHotkeyHandler = std::function<void(int key)>;
using KbdHandler = std::function<void()>;

inline constexpr int kKeyMouseLeft = -2;
inline constexpr int kKeyMouseRight = -1;

// The next key or mouse button (see above); runs hot keys.
int kbd_get();
// Waits for any key (hot keys still run) and returns it: "press any key".
int kbd_wait();
// Non-zero when a key is waiting (type-ahead or console). Shows the screen
// and looks without waiting; a loop that keeps polling is slowed to waits of
// a few milliseconds instead of spinning.
int kbd_ready();
// Queues a code to be read before anything typed.
void kbd_push(int code);
// Drops the type-ahead: pushed keys and input already taken from the console.
void kbd_clear();

// Binds a hot key (a null handler unbinds it). Returns 0.
int kbd_hotkey_set(int code, KbdHotkeyHandler handler);
// Switches all hot keys on or off; returns the previous setting (1 on).
int kbd_hotkeys_enable(int on);
// Unbinds every hot key.
void kbd_hotkeys_free();

// The whole hot key table, to be set aside and put back around a modal
// screen that binds keys of its own (the help window does this).
struct KbdHotkeySaved {
  std::map<int, KbdHotkeyHandler> bindings;
  int enabled = 1;
};
// Removes every binding and returns them; kbd_hotkeys_restore puts them back
// (dropping whatever was bound in between).
KbdHotkeySaved kbd_hotkeys_take();
void kbd_hotkeys_restore(KbdHotkeySaved saved);

// The idle handler, called while the key reader (and bios_read_key) waits.
// Returns the previous one. An empty function removes it.
KbdHandler kbd_idle_set(KbdHandler handler);
// Called when Ctrl-Break (SIGINT) was seen and when termination (SIGTERM,
// SIGHUP) was requested. The defaults end the program with exit status 0.
// A handler that returns lets the key reader go on waiting.
KbdHandler kbd_break_handler_set(KbdHandler handler);
KbdHandler kbd_terminate_handler_set(KbdHandler handler);
// Whether ESC may end the kit's input helpers (on at start); returns the
// previous setting. The entry forms follow it too.
int kbd_esc_allowed(int on);
int kbd_esc_is_allowed();
