// The console backend: the one narrow interface through which the virtual
// screen is shown and input events arrive. The terminal backend (ncursesw) is
// used by the planifex program, the scripted backend by tests and benchmarks.
//
// Events carry PC BIOS key codes (scan code * 256 + character) and mouse
// actions in virtual-screen coordinates (row 0-24, column 0-79), whatever the
// size of the real terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/video_memory.h"

namespace platform {

enum class MouseButton : std::uint8_t { Left, Right };
enum class MouseAction : std::uint8_t { Press, Release, Drag };

struct MouseEvent {
  MouseAction action = MouseAction::Press;
  MouseButton button = MouseButton::Left;
  int row = 0;
  int col = 0;
};

struct ConsoleEvent {
  enum class Kind : std::uint8_t { Key, Mouse };
  Kind kind = Kind::Key;
  std::uint16_t key = 0;  // BIOS code, when kind == Key
  MouseEvent mouse;       // when kind == Mouse

  static ConsoleEvent key_event(std::uint16_t code) { return {Kind::Key, code, {}}; }
  static ConsoleEvent mouse_event(MouseEvent m) { return {Kind::Mouse, 0, m}; }
};

class ConsoleBackend {
 public:
  virtual ~ConsoleBackend() = default;

  // Shows the screen and its cursor. Sends only what changed since the last
  // present; a full repaint is always correct.
  virtual void present(const VideoMemory& screen) = 0;

  // Waits up to timeout_ms (0: just look, negative: without limit) for the
  // next input event. Returns nothing when the time ran out or a signal
  // interrupted the wait.
  virtual std::optional<ConsoleEvent> next_event(int timeout_ms) = 0;

  // Gives the terminal back (around a child process) and takes it again;
  // resume repaints the whole screen.
  virtual void suspend() = 0;
  virtual void resume() = 0;
  // While suspended: clears the terminal given back and writes the text on
  // it (the words a child process starts under). Nothing for a backend
  // without a terminal.
  virtual void write_given_back(std::string_view /*text*/) {}

  virtual void beep() = 0;

  // True when the display can show colours (video mode 3), else mode 7.
  virtual bool has_colour() const = 0;

  // Scroll Lock, kept by the backend (terminals do not report it); F12
  // toggles it.
  virtual bool scroll_lock() const = 0;

  // Whether a mouse is there to be used.
  virtual bool has_mouse() const = 0;
};

// The backend the program runs on. attach_console makes the given backend the
// active one (it must outlive its use); console() is valid only after that.
void attach_console(ConsoleBackend& backend);
void detach_console();
bool console_attached();
ConsoleBackend& console();

}  // namespace platform
