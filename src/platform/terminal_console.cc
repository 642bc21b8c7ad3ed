// The terminal console backend: set-up, presenting, input and restore.
#include "platform/terminal_console.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/key_table.h"
#include "platform/os/end_message.h"
#include "platform/signals.h"
#include "platform/signals_restore.h"
#include "platform/terminal_writer.h"

namespace platform {

namespace {

TerminalConsole* active_console = nullptr;
bool exit_hook_installed = false;

constexpr mmask_t kMouseMask =
    BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON3_PRESSED | BUTTON3_RELEASED | REPORT_MOUSE_POSITION;

// Key codes handed to define_key for sequences the terminfo entry lacks;
// far above the codes curses gives the terminfo entry's own extended keys.
constexpr int kFirstPrivateKey = 0x3000;

// How long the rest of an escape sequence the terminal library did not know
// may take to arrive (as long as the library waits after ESC).
constexpr int kSequenceWaitMs = 25;

constexpr const char* kNoticeLines[] = {"Terminal too small", "Please enlarge it to 80 x 25"};

bool capability_present(const char* value) {
  return value != nullptr && value != reinterpret_cast<char*>(-1) && *value != '\0';
}

// The bytes tputs sends for a capability, padding expanded.
std::string* tputs_target = nullptr;
int tputs_collect(int c) {
  tputs_target->push_back(static_cast<char>(c));
  return c;
}
std::string capability_bytes(const char* name) {
  const char* value = tigetstr(name);
  std::string bytes;
  if (!capability_present(value)) return bytes;
  tputs_target = &bytes;
  tputs(value, 1, tputs_collect);
  tputs_target = nullptr;
  return bytes;
}

}  // namespace

TerminalConsole::TerminalConsole(TerminalOptions options) {
  if (active_console != nullptr) throw TerminalError("a terminal console is already active");
  std::setlocale(LC_ALL, "");
  // Characters follow the user's locale; numbers stay as the files write them.
  std::setlocale(LC_NUMERIC, "C");
  utf8_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  decoder_.set_utf8(utf8_);
  signals_install();

  output_ = options.output != nullptr ? options.output : stdout;
  input_ = options.input != nullptr ? options.input : stdin;
  input_fd_ = fileno(input_);
  // Keys come from a terminal: standard input redirected from a file or
  // /dev/null would read as an endless end of file.
  if (options.input == nullptr && isatty(input_fd_) == 0) {
    throw TerminalError("standard input is not a terminal");
  }
  const char* term = options.term != nullptr ? options.term : std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw TerminalError("the terminal type is not set (TERM)");
  xterm_ = std::strncmp(term, "xterm", 5) == 0;
  // The line modes as the shell left them, for a signal that ends the
  // program without the way out through restore().
  has_shell_modes_ = isatty(input_fd_) != 0 && tcgetattr(input_fd_, &shell_modes_) == 0;

  screen_ = newterm(term, output_, input_);
  if (screen_ == nullptr) throw TerminalError(std::string("cannot use the terminal type ") + term);
  if (!capability_present(tigetstr("cup"))) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw TerminalError(std::string("the terminal type ") + term + " cannot place the cursor");
  }
  active_ = true;
  active_console = this;
  if (!exit_hook_installed) {
    exit_hook_installed = true;
    std::atexit([] { TerminalConsole::restore_active(); });
    end_message_restore_set(&TerminalConsole::restore_active);
  }

  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kSequenceWaitMs);
  if (isatty(input_fd_)) {
    // raw mode, but Ctrl-C still interrupts: it is the PC's Ctrl-Break. The
    // other signal characters are keys here.
    termios modes{};
    if (tcgetattr(input_fd_, &modes) == 0) {
      modes.c_lflag |= ISIG;
      modes.c_cc[VINTR] = 3;
      modes.c_cc[VQUIT] = _POSIX_VDISABLE;
      modes.c_cc[VSUSP] = _POSIX_VDISABLE;
      tcsetattr(input_fd_, TCSANOW, &modes);
      def_prog_mode();
    }
  }
  writer_ = TerminalWriter(terminfo_strings());
  set_up_colours();
  set_up_keys();
  layout();
  erase();
  refresh();
  set_up_mouse();
  // From here on the screen is drawn by the writer, not by curses.
  writer_.forget();
  if (xterm_) send_raw("\x1b[?1036s\x1b[?1036h");  // Alt as an ESC prefix, not 8-bit meta
  emergency_bytes_ = std::string(mouse_ ? "\x1b[?1002l" : "") + (xterm_ ? "\x1b[?1036r" : "") +
                     capability_bytes("sgr0") + capability_bytes("cnorm") + capability_bytes("Se") +
                     capability_bytes("rmkx") + capability_bytes("rmcup");
  arm_emergency_restore();
}

void TerminalConsole::arm_emergency_restore() {
  if (has_shell_modes_) {
    signals_emergency_restore_set(fileno(output_), emergency_bytes_, input_fd_, shell_modes_);
  }
}

TerminalConsole::~TerminalConsole() {
  restore();
  if (screen_ != nullptr) delscreen(screen_);
}

void TerminalConsole::restore() {
  if (!active_) return;
  signals_emergency_restore_clear();
  active_ = false;
  if (active_console == this) active_console = nullptr;
  if (!suspended_) {
    give_back();
    curs_set(1);
    endwin();
  }
}

void TerminalConsole::restore_active() {
  if (active_console != nullptr) active_console->restore();
}

void TerminalConsole::set_up_colours() {
  // The writer sets colours by number (setaf, setab); a terminal type
  // without those strings is shown in monochrome.
  depth_ = ColourDepth::Monochrome;
  if (!has_colors() || tigetstr("setaf") == nullptr ||
      tigetstr("setaf") == reinterpret_cast<char*>(-1) || start_color() != OK) {
    return;
  }
  if (COLORS >= 16 && COLOR_PAIRS >= pair_count(ColourDepth::Sixteen)) {
    depth_ = ColourDepth::Sixteen;
  } else if (COLORS >= 8 && COLOR_PAIRS >= pair_count(ColourDepth::Eight)) {
    depth_ = ColourDepth::Eight;
  }
}

void TerminalConsole::set_up_keys() {
  const auto table = key_table();
  for (const KeyRow& row : table) {
    if (row.curses_key != 0) decoder_.map_curses_key(row.curses_key, row.code);
  }
  for (const KeyRow& row : table) {
    if (row.capability.empty()) continue;
    const char* value = tigetstr(row.capability.c_str());
    if (!capability_present(value)) continue;
    const int key = key_defined(value);
    if (key > 0) decoder_.map_curses_key(key, row.code);
  }
  int next_private = kFirstPrivateKey;
  for (const KeyRow& row : table) {
    // Sequences the decoder reads itself (ESC + one character) stay out of
    // curses: only introduced sequences are given to it.
    if (row.bytes.size() < 3 || row.bytes[0] != '\x1b') continue;
    const int key = key_defined(row.bytes.c_str());
    if (key > 0) {
      decoder_.map_curses_key(key, row.code);
    } else if (key == 0 && define_key(row.bytes.c_str(), next_private) == OK) {
      decoder_.map_curses_key(next_private, row.code);
      ++next_private;
    }
  }
}

void TerminalConsole::set_up_mouse() {
  mmask_t old = 0;
  const mmask_t got = mousemask(kMouseMask, &old);
  mouse_ = got != 0 && ::has_mouse();
  if (!mouse_) return;
  mouseinterval(0);
  refresh();  // the library's own mouse mode goes out first; 1002 replaces it
  send_raw("\x1b[?1002h");
}

void TerminalConsole::send_raw(const char* sequence) {
  std::fputs(sequence, output_);
  std::fflush(output_);
}

void TerminalConsole::send() {
  const std::string bytes = writer_.take();
  if (bytes.empty()) return;
  std::fwrite(bytes.data(), 1, bytes.size(), output_);
  std::fflush(output_);
}

void TerminalConsole::give_back() {
  writer_.reset_rendition();
  writer_.reset_cursor_shape();
  send();
  if (mouse_) send_raw("\x1b[?1002l");
  if (xterm_) send_raw("\x1b[?1036r");
}

void TerminalConsole::layout() {
  int rows = 0;
  int cols = 0;
  getmaxyx(stdscr, rows, cols);
  writer_.set_size(rows, cols);
  too_small_ = rows < kScreenRows || cols < kScreenCols;
  top_ = too_small_ ? 0 : (rows - kScreenRows) / 2;
  left_ = too_small_ ? 0 : (cols - kScreenCols) / 2;
}

void TerminalConsole::handle_resize() {
  winsize size{};
  if (ioctl(fileno(output_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resize_term(size.ws_row, size.ws_col);
  }
  left_down_ = false;
  right_down_ = false;
  repaint_all();
}

void TerminalConsole::repaint_all() {
  layout();
  drawn_valid_ = false;
  writer_.forget();
  writer_.clear();
  if (too_small_) {
    draw_notice();
  } else {
    draw_rows(true);
    drawn_valid_ = true;
  }
  place_cursor();
}

void TerminalConsole::draw_notice() {
  int rows = 0;
  int cols = 0;
  getmaxyx(stdscr, rows, cols);
  const int first = std::max(0, rows / 2 - 1);
  for (int i = 0; i < 2; ++i) {
    const std::string_view line = kNoticeLines[i];
    const int length = std::min(static_cast<int>(line.size()), cols);
    std::array<TerminalCell, kScreenCols> cells;
    std::array<bool, kScreenCols> changed{};
    for (int c = 0; c < length; ++c) {
      cells[c] = TerminalCell::ascii(line[c]);
      changed[c] = true;
    }
    writer_.write_row(first + i, std::max(0, (cols - length) / 2), std::span(cells).first(length),
                      std::span(changed).first(length));
  }
}

TerminalCell TerminalConsole::terminal_cell(std::uint16_t value) const {
  std::uint8_t character = value & 0xFF;
  const std::uint8_t attribute = value >> 8;
  const bool mono = depth_ == ColourDepth::Monochrome || mode_copy_ == kVideoModeMono;
  CellLook look = cell_look(attribute, mono ? ColourDepth::Monochrome : depth_);
  if (mono) look.pair = cell_look(0x07, depth_).pair;
  if (look.hidden) character = ' ';
  Rendition rendition;
  rendition.bold = look.bold;
  rendition.blink = look.blink;
  rendition.underline = look.underline;
  rendition.reverse = look.reverse;
  if (depth_ != ColourDepth::Monochrome) {
    int fg = 0;
    int bg = 0;
    pair_colours(depth_, look.pair, fg, bg);
    rendition.foreground = curses_colour(fg);
    rendition.background = curses_colour(bg);
  }
  if (utf8_) return TerminalCell::unicode(cp437_to_unicode(character), rendition);
  const Cp437Fallback fallback = cp437_fallback(character);
  if (!fallback.line_drawing) return TerminalCell::ascii(fallback.character, rendition);
  // The terminal's own character for the line-drawing glyph, or the ASCII
  // stand-in curses keeps for a glyph the terminal lacks.
  const chtype shape = NCURSES_ACS(fallback.character);
  TerminalCell cell = TerminalCell::ascii(static_cast<char>(shape & A_CHARTEXT), rendition);
  cell.line_drawing = (shape & A_ALTCHARSET) != 0;
  return cell;
}

void TerminalConsole::draw_rows(bool all) {
  std::array<TerminalCell, kScreenCols> cells;
  std::array<bool, kScreenCols> changed{};
  for (int row = 0; row < kScreenRows; ++row) {
    const int first = row * kScreenCols;
    bool any = false;
    for (int col = 0; col < kScreenCols; ++col) {
      changed[col] = all || screen_copy_[first + col] != shown_[first + col];
      any = any || changed[col];
    }
    if (!any) continue;
    for (int col = 0; col < kScreenCols; ++col)
      cells[col] = terminal_cell(screen_copy_[first + col]);
    writer_.write_row(top_ + row, left_, cells, changed);
  }
  shown_ = screen_copy_;
}

int TerminalConsole::wanted_visibility() const {
  if (too_small_) return 0;
  switch (cursor_look(cursor_copy_.shape)) {
    case CursorLook::Hidden: return 0;
    case CursorLook::Underline: return 1;
    case CursorLook::Block: return 2;
  }
  return 1;
}

void TerminalConsole::set_visibility(int visibility) {
  if (visibility == shown_visibility_) return;
  send();  // what was drawn goes out before curses writes
  if (curs_set(visibility) == ERR && visibility == 2) curs_set(1);
  // Where the terminal sets the cursor's shape, a block (insert) and an
  // underline (overwrite) tell the editor's modes apart.
  if (visibility != 0) {
    writer_.cursor_shape(visibility == 2);
    send();
  }
  shown_visibility_ = visibility;
}

void TerminalConsole::place_cursor() {
  // A hidden cursor stays where the last character left it; a shown one is
  // placed and then shown.
  const int visibility = wanted_visibility();
  if (visibility == 0) {
    set_visibility(0);
    send();
    return;
  }
  const int row = std::clamp(cursor_copy_.row, 0, kScreenRows - 1);
  const int col = std::clamp(cursor_copy_.col, 0, kScreenCols - 1);
  writer_.move_cursor(top_ + row, left_ + col);
  send();
  set_visibility(visibility);
}

void TerminalConsole::present(const VideoMemory& screen) {
  const bool mode_changed = screen.mode() != mode_copy_;
  screen_copy_ = screen.cells();
  cursor_copy_ = screen.cursor();
  mode_copy_ = screen.mode();
  if (!active_ || suspended_) return;
  if (signal_take_resize()) {
    handle_resize();
    return;
  }
  if (too_small_) return;
  // A cursor that goes away goes before the drawing.
  if (wanted_visibility() == 0) set_visibility(0);
  draw_rows(!drawn_valid_ || mode_changed);
  drawn_valid_ = true;
  place_cursor();
}

std::optional<InputUnit> TerminalConsole::read_unit(int wait_ms) {
  wtimeout(stdscr, wait_ms);
  wint_t character = 0;
  const int result = wget_wch(stdscr, &character);
  if (result == ERR) return std::nullopt;
  if (result == KEY_CODE_YES) return InputUnit::curses_key(static_cast<int>(character));
  return InputUnit::character(static_cast<std::uint32_t>(character));
}

void TerminalConsole::read_mouse() {
  std::vector<MEVENT> events;
  MEVENT event{};
  while (getmouse(&event) == OK) events.push_back(event);
  std::reverse(events.begin(), events.end());  // they come newest first
  for (const MEVENT& e : events) {
    if (too_small_) {
      left_down_ = right_down_ = false;
      continue;
    }
    const int row = e.y - top_;
    const int col = e.x - left_;
    const bool inside = row >= 0 && row < kScreenRows && col >= 0 && col < kScreenCols;
    const int clamped_row = std::clamp(row, 0, kScreenRows - 1);
    const int clamped_col = std::clamp(col, 0, kScreenCols - 1);
    auto push = [&](MouseAction action, MouseButton button) {
      queue_.push_back(ConsoleEvent::mouse_event({action, button, clamped_row, clamped_col}));
    };
    if ((e.bstate & BUTTON1_PRESSED) && inside) {
      left_down_ = true;
      push(MouseAction::Press, MouseButton::Left);
    }
    if ((e.bstate & BUTTON3_PRESSED) && inside) {
      right_down_ = true;
      push(MouseAction::Press, MouseButton::Right);
    }
    if ((e.bstate & REPORT_MOUSE_POSITION) && left_down_)
      push(MouseAction::Drag, MouseButton::Left);
    if ((e.bstate & BUTTON1_RELEASED) && left_down_) {
      left_down_ = false;
      push(MouseAction::Release, MouseButton::Left);
    }
    if ((e.bstate & BUTTON3_RELEASED) && right_down_) {
      right_down_ = false;
      push(MouseAction::Release, MouseButton::Right);
    }
  }
}

std::optional<ConsoleEvent> TerminalConsole::next_event(int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
  const KeyDecoder::Reader read_now = [this] { return read_unit(0); };
  const KeyDecoder::Reader read_rest = [this] { return read_unit(kSequenceWaitMs); };
  // The flags are looked at before each sleep; a signal that comes after the
  // look is held back until the sleep starts, and then ends it.
  const SignalsHeld held;
  for (;;) {
    if (!queue_.empty()) {
      const ConsoleEvent event = queue_.front();
      queue_.pop_front();
      return event;
    }
    if (!active_ || suspended_) return std::nullopt;
    if (signal_terminate_requested() || signal_break_pending()) return std::nullopt;
    if (signal_take_resize()) handle_resize();

    std::optional<InputUnit> unit = decoder_.take_pending();
    if (!unit) unit = read_unit(0);
    if (!unit) {
      timespec wait{};
      if (timeout_ms >= 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        wait.tv_sec = static_cast<time_t>(left / 1000000000);
        wait.tv_nsec = static_cast<long>(left % 1000000000);
      }
      pollfd watch{input_fd_, POLLIN, 0};
      const int ready = ppoll(&watch, 1, timeout_ms >= 0 ? &wait : nullptr, held.waiting_mask());
      if (ready == 0) return std::nullopt;
      if (ready < 0) {
        if (errno == EINTR) continue;  // a signal: its flag is looked at above
        return std::nullopt;
      }
      if (watch.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        // The terminal went away without a SIGHUP. A pseudo-terminal whose
        // other side closed also reports POLLIN, but a read gives nothing
        // (the read above came back empty): waiting again would spin.
        signal_raise_terminate();
        return std::nullopt;
      }
      continue;
    }
    if (unit->is_key && unit->value == static_cast<std::uint32_t>(KEY_RESIZE)) {
      handle_resize();
      continue;
    }
    if (unit->is_key && unit->value == static_cast<std::uint32_t>(KEY_MOUSE)) {
      read_mouse();
      continue;
    }
    const std::optional<std::uint16_t> code = decoder_.decode(*unit, read_now, read_rest);
    if (!code) continue;
    // While the notice hides the screen, keys would act on what the user
    // cannot see: they are dropped (Ctrl-C still ends the program, as a
    // signal).
    if (too_small_) continue;
    if (*code == keys::F12) {
      scroll_lock_ = !scroll_lock_;
      return std::nullopt;
    }
    return ConsoleEvent::key_event(*code);
  }
}

void TerminalConsole::suspend() {
  if (!active_ || suspended_) return;
  signals_emergency_restore_clear();
  give_back();
  def_prog_mode();
  endwin();
  suspended_ = true;
}

void TerminalConsole::write_given_back(std::string_view text) {
  if (!active_ || !suspended_) return;
  const char* clear = tigetstr("clear");
  if (capability_present(clear)) std::fputs(without_padding(clear).c_str(), output_);
  std::fwrite(text.data(), 1, text.size(), output_);
  std::fflush(output_);
}

void TerminalConsole::resume() {
  if (!active_ || !suspended_) return;
  suspended_ = false;
  // A child that put itself in a process group of its own (a shell with job
  // control) and ended without giving the terminal back would leave this
  // program in the background, stopped by its first write.
  if (isatty(input_fd_) && tcgetpgrp(input_fd_) != getpgrp()) {
    sigset_t ttou;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &ttou, &previous);
    tcsetpgrp(input_fd_, getpgrp());
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  reset_prog_mode();
  refresh();
  if (mouse_) {
    mousemask(kMouseMask, nullptr);
    refresh();
    send_raw("\x1b[?1002h");
  }
  if (xterm_) send_raw("\x1b[?1036s\x1b[?1036h");
  shown_visibility_ = -1;
  left_down_ = false;
  right_down_ = false;
  arm_emergency_restore();
  handle_resize();
}

void TerminalConsole::beep() {
  if (active_ && !suspended_) ::beep();
}

}  // namespace platform
