// Windows of the text-mode window kit: a stack of bordered windows over the
// virtual screen, each saving exactly the cells it covers and giving them back
// when it is closed, with output at window positions.
//
// Coordinates: win_open takes screen rows 0-24 and columns 0-79 of the outer
// rectangle (border included). Every other win_* position is relative to the
// inside of the window (row 0, column 0 is the first cell inside the border;
// for border type 5 the inside is the whole rectangle). Output is clipped to
// the inside. Writes into a window that other windows cover go into the saved
// cells of the covering windows, so they appear when those close.
//
// Handles are small positive integers, 0 meaning "no window". Operations
// that can fail return 0 on success or one of the kit's error numbers below.
#pragma once

#include <cstdint>
#include <string_view>

// Border types of win_open.
inline constexpr int kBorderSingle = 0;
inline constexpr int kBorderDouble = 1;
inline constexpr int kBorderSingleTopDoubleSide = 2;  // single horizontal, double vertical
inline constexpr int kBorderDoubleTopSingleSide = 3;  // double horizontal, single vertical
inline constexpr int kBorderHalfBlock = 4;
inline constexpr int kBorderNone = 5;

// Title positions of win_title (any other value puts it on the right).
inline constexpr int kTitleLeft = 1;
inline constexpr int kTitleCentre = 2;
inline constexpr int kTitleRight = 3;

// The kit's error numbers.
inline constexpr int kWinOk = 0;
inline constexpr int kWinErrNoMemory = 2;     // too many windows / no room
inline constexpr int kWinErrBadRect = 3;      // rectangle off the screen or inverted
inline constexpr int kWinErrNoWindow = 4;     // no active window / bad handle
inline constexpr int kWinErrOutside = 5;      // position outside the window
inline constexpr int kWinErrBadTemplate = 6;  // used by the entry forms
inline constexpr int kWinErrNoFields = 7;     // used by the entry forms
inline constexpr int kWinErrNoForm = 19;      // used by the entry forms

// Position of the text cursor of a window (inside coordinates).
struct WinPos {
  int row = 0;
  int col = 0;
};

// A rectangle in screen coordinates, both corners included.
struct WinRect {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
};

// Saves the covered cells, draws the border and clears the inside; the new
// window becomes active with its cursor at 0,0 and its text attribute = attr.
// Returns the handle, 0 on failure (bad rectangle, bad border type).
int win_open(int top, int left, int bottom, int right, int border_type, int border_attr, int attr);
// Closes the active window (the top of the stack), restores what it covered;
// the window below becomes active. Returns 0 or kWinErrNoWindow.
int win_close();
// Makes a window of the stack the target of output without moving it.
int win_activate(int handle);
// The active window's handle, 0 when none is open.
int win_active();
// The number of windows open.
int win_count();

// Closes the window of a handle (0: none) when it goes out of scope, on every
// way out, a key read that throws included.
class WindowGuard {
 public:
  explicit WindowGuard(int handle) : handle_(handle) {}
  ~WindowGuard() {
    if (handle_ != 0 && win_activate(handle_) == kWinOk) win_close();
  }
  WindowGuard(const WindowGuard&) = delete;
  WindowGuard& operator=(const WindowGuard&) = delete;

 private:
  int handle_;
};
// Outer rectangle and inside rectangle of a window, in screen coordinates
// (false when the handle is not open).
bool win_outer_rect(int handle, WinRect& out);
bool win_inside_rect(int handle, WinRect& out);

// Title on the top border: position 1 left, 2 centred, else right. A window
// without border shows it on its first row.
int win_title(std::string_view text, int position, int attr);

// Output at inside positions, clipped to the inside; the cursor does not move.
int win_print_at(int row, int col, int attr, std::string_view text);
int win_put_char_at(int row, int col, int attr, int ch);
int win_print_in(int handle, int row, int col, int attr, std::string_view text);
// The cell (character | attribute << 8) of a window's own content at an
// inside position, whether other windows cover it or not; 0 outside.
std::uint16_t win_read_cell(int handle, int row, int col);

// Output at the window's text cursor in its text attribute: '\n' goes to the
// start of the next row (scrolling the inside up on the last row), '\r' to the
// row start, '\b' one column back; text wraps at the right edge. The hardware
// cursor follows the text cursor.
int win_puts(std::string_view text);
int win_putc(int ch);
int win_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Moves the text cursor (and the hardware cursor) to an inside position.
int win_goto(int row, int col);
WinPos win_where();
// Fills the inside with blanks in attr; the cursor goes to 0,0 and attr
// becomes the text attribute.
int win_clear(int attr);
// Sets the attribute used by win_puts, win_putc and win_printf.
int win_text_attr(int attr);
int win_get_text_attr();
// Repaints the active window's border and inside attributes (characters
// stay); the inside attribute becomes the text attribute.
int win_recolour(int border_attr, int attr);
// Lines inside the active window in the characters of a border type (0-3),
// joining the lines they cross or meet (├ ┼ ┬ ...). Length in cells.
int win_hline(int row, int col, int length, int border_type, int attr);
int win_vline(int row, int col, int length, int border_type, int attr);

// Fills the whole screen with blanks in attr and puts the cursor at 0,0.
// Open windows stay on the stack (their saved cells are unchanged).
void scr_cls(int attr);

// The attribute to use on the current display: unchanged in colour (mode 3);
// in monochrome (mode 7) mapped to what a monochrome adapter shows: normal
// 0x07, bright 0x0F, reverse 0x70 or black 0x00, keeping the blink bit.
int win_mono_attr(int attr);

// The kit's current help category: the one of the active window (a screen
// level one while no window is open). A new window starts with the category
// that was current; closing it makes the category of the window below current
// again. Menus and forms set it while an item or field is current.
int win_help_category();
void win_help_category_set(int category);

namespace screen {
// Drops every window, menu, queued key, hot key, handler and mouse state and
// clears the screen: the kit as at program start. Each part of the kit also
// adds its own reset to platform::app_state_reset (platform/os/state_reset.h),
// the one reset that tests use.
void kit_reset();
}  // namespace screen
