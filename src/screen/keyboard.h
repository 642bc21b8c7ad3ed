// The key reader of the window kit and its type-ahead, hot keys, idle handler
// and signal handlers.
//
// Key codes are PC BIOS codes (scan code * 256 + character). kbd_get adds -2
// (left mouse button released) and -1 (right button released) while mouse
// support is on. Order of input: keys pushed with kbd_push first (first in,
// first out), then console events. The key reader shows the screen before it
// waits and looks at the signal flags before every wait. It waits until input
// arrives or until the idle handler next has work (as the handler's due time
// says), and runs the idle handler when a wait ends without input or finds
// it due; with no work due it waits for input alone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

// A hot key runs its handler inside kbd_get and is not returned; the handler
// gets the key code.
using KbdHotkeyHandler = std::function<void(int key)>;
using KbdHandler = std::function<void()>;
// Milliseconds from now until the idle handler next has work: 0 when it has
// work now, negative when it has none until something else happens.
using KbdIdleDue = std::function<int()>;

inline constexpr int kKeyMouseLeft = -2;
inline constexpr int kKeyMouseRight = -1;

// The next key or mouse button (see above); runs hot keys.
int kbd_get();
// kbd_get for a screen with work of its own while no key is waiting (a clock
// of its own, following a mouse drag): the hook runs before each wait while
// no key is waiting; a wait also ends on a mouse event, so the hook sees
// every change of the mouse state.
int kbd_get_with(const KbdHandler& while_waiting);
// Waits for any key (hot keys still run) and returns it: "press any key".
int kbd_wait();
// For a wait of the caller's own that is no key wait (a print command
// waited for): shows the screen, looks at the signal flags (their handlers
// run) and runs the idle handler when it is due (the clock), without
// waiting. Keys are left where they are, for the next read.
void kbd_tick();
// Non-zero when a key is waiting (type-ahead or console). Shows the screen
// and looks without waiting; a loop that keeps polling is slowed to waits of
// a few milliseconds instead of spinning. A loop that only waits for a key
// reads it with kbd_get or kbd_get_with, which sleep until there is work.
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

// The program is to end (Ctrl-Break, or termination): thrown by the default
// handlers through whatever waits for a key, caught by main alone.
struct KbdEndRequest {
  enum class Why : std::uint8_t { kBreak, kTerminate };
  Why why;
};

// The idle handler, called while the key reader (and bios_read_key) waits,
// and when it is due: the key reader waits no longer than `due` says (the
// clock's next second). Without a due time it runs only when a wait ends
// without input. Returns the previous handler. An empty function removes it.
KbdHandler kbd_idle_set(KbdHandler handler, KbdIdleDue due = {});
// Called when Ctrl-Break (SIGINT) was seen and when termination (SIGTERM,
// SIGHUP) was requested. The defaults throw a KbdEndRequest, which only main
// catches: it ends the program (status 0) once the stack has unwound. A
// handler that returns lets the key reader go on waiting.
KbdHandler kbd_break_handler_set(KbdHandler handler);
KbdHandler kbd_terminate_handler_set(KbdHandler handler);
// Whether ESC may end the kit's input helpers (on at start); returns the
// previous setting. The entry forms follow it too.
int kbd_esc_allowed(int on);
int kbd_esc_is_allowed();
