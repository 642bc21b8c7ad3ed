// The terminal console backend on ncursesw: shows the virtual screen centred
// in the terminal, decodes keys and the mouse into PC events, follows
// resizes, and gives the terminal back clean on every way out. Curses sets
// the terminal's modes up, reads keys and the mouse and gives the terminal
// back; the screen is drawn by a TerminalWriter with the terminal type's own
// strings, so that an update sends only what changes what the terminal shows.
//
// Invariants while active: `shown_` holds what the terminal shows of the
// virtual screen (only cells that differ from it are sent); `drawn_valid_`
// false forces a full repaint (after a resize, a resume, a mode change);
// curses' own screen stays blank and untouched, so curses never draws over
// the writer's; the cursor is placed only while it is shown.
// At most one TerminalConsole is active at a time; restore() is idempotent
// and is run by the destructor, at exit and by end_message_write (the first
// console registers restore_active with it).
#pragma once

#include <termios.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <stdexcept>
#include <string>

#include "platform/console.h"
#include "platform/key_decoder.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_writer.h"

struct screen;  // the curses SCREEN

namespace platform {

class TerminalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TerminalOptions {
  std::FILE* output = nullptr;  // nullptr: standard output
  std::FILE* input = nullptr;   // nullptr: standard input
  const char* term = nullptr;   // terminal type, nullptr: $TERM
};

class TerminalConsole final : public ConsoleBackend {
 public:
  // Takes the terminal (throws TerminalError when it cannot be used: unknown
  // type, no cursor addressing). Installs the signal flags first so that
  // curses installs no handlers of its own.
  explicit TerminalConsole(TerminalOptions options = {});
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void present(const VideoMemory& screen) override;
  // A negative timeout waits without limit. Returns nothing at once while a
  // Ctrl-Break or termination flag is up, and after F12 (which only toggles
  // Scroll Lock). A resize repaints and goes on waiting. Keys typed while the
  // terminal is too small (the notice shows) are dropped.
  std::optional<ConsoleEvent> next_event(int timeout_ms) override;
  void suspend() override;
  // Takes the terminal's foreground back first, should a child have left it
  // to a process group of its own.
  void resume() override;
  void write_given_back(std::string_view text) override;
  void beep() override;
  bool has_colour() const override { return depth_ != ColourDepth::Monochrome; }
  bool scroll_lock() const override { return scroll_lock_; }
  bool has_mouse() const override { return mouse_; }

  bool utf8() const { return utf8_; }
  ColourDepth colour_depth() const { return depth_; }

  // Gives the terminal back for good: mouse reports off, cursor shown,
  // curses ended. Safe to call more than once.
  void restore();
  // Restores the active terminal console, if there is one.
  static void restore_active();

 private:
  void set_up_keys();
  void set_up_colours();
  void set_up_mouse();
  void send_raw(const char* sequence);
  // Sends what the writer made.
  void send();
  // Leaves the terminal in its normal rendition, mouse reports off, before
  // curses gives it back.
  void give_back();
  void layout();
  void handle_resize();
  void repaint_all();
  TerminalCell terminal_cell(std::uint16_t value) const;
  // Draws the rows of the screen copy that differ from what is shown (all of
  // them when `all`).
  void draw_rows(bool all);
  void draw_notice();
  int wanted_visibility() const;
  void set_visibility(int visibility);
  void place_cursor();
  std::optional<InputUnit> read_unit(int wait_ms);
  void read_mouse();
  // Registers what a signal that ends the program gives back.
  void arm_emergency_restore();

  screen* screen_ = nullptr;
  std::FILE* output_ = nullptr;
  std::FILE* input_ = nullptr;
  int input_fd_ = 0;
  bool active_ = false;
  bool suspended_ = false;
  bool utf8_ = false;
  bool xterm_ = false;
  ColourDepth depth_ = ColourDepth::Monochrome;
  bool mouse_ = false;
  bool scroll_lock_ = false;
  bool left_down_ = false;
  bool right_down_ = false;
  KeyDecoder decoder_;
  std::deque<ConsoleEvent> queue_;
  TerminalWriter writer_;

  std::array<std::uint16_t, kScreenCells> screen_copy_{};  // the last screen presented
  CursorState cursor_copy_;
  std::uint8_t mode_copy_ = kVideoModeColour;
  std::array<std::uint16_t, kScreenCells> shown_{};
  bool drawn_valid_ = false;
  int shown_visibility_ = -1;
  bool too_small_ = false;
  int top_ = 0;
  int left_ = 0;
  termios shell_modes_{};
  bool has_shell_modes_ = false;
  std::string emergency_bytes_;  // leaves the program's terminal modes
};

}  // namespace platform
