// The window stack. Invariants:
//  1. stack[i].saved holds, for every cell of stack[i].outer, what lies
//     beneath window i (the screen or lower windows' content).
//  2. The content of window i at a cell lives in the saved cells of the
//     lowest window above i that covers the cell, or on the screen when none
//     does; every write and read goes through put_cell / get_cell to keep
//     this so, which lets covered windows be written and any window close.
//  3. Handles of open windows are distinct positive numbers; 0 is the whole
//     screen, the target of output while no window is active.
#include "screen/window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/console.h"
#include "platform/os/state_reset.h"
#include "platform/video_memory.h"
#include "screen/box_chars.h"
#include "screen/form_model.h"
#include "screen/kit_internal.h"

namespace {

// Keeps overlapping windows as a stack over one video memory. Output turns window positions into
// screen cells, clips them to the window, and stores each cell either on the screen or in the
// saved cells of a window lying above. Opening saves what will be covered, pushes the window and
// draws it; closing puts the saved cells back before the entry is removed. Calls without a handle
// act on the active window, which need not be the topmost. The stack, the active handle and the
// whole-screen entry live in one static object.
constexpr int kMaxWindows = 64;
constexpr int kScreenIndex = -1;  // index of the whole-screen pseudo window
constexpr int kNotOpen = -2;      // index_of: no such window

// Both rectangles are in screen coordinates and include their edges, while the cursor counts from
// the top left of the inside. The saved cells run row by row over outer; the whole-screen entry
// has none, as nothing lies beneath it.
struct Window {
  int handle = 0;
  WinRect outer;
  WinRect inside;
  int border_type = kBorderNone;
  int border_attr = 0x07;
  // This colour is set when the window is opened or recoloured. Text at the cursor uses text_attr,
  // which can change on its own.
  int attr = 0x07;
  int text_attr = 0x07;
  WinPos cursor;
  int help_category = 0;
  std::vector<std::uint16_t> saved;
};

// The stack runs from the lowest window to the topmost. The active handle is kept separately,
// because activating a window does not move it.
struct WindowKit {
  std::vector<Window> stack;
  Window screen;
  int active = 0;
};

// Without a border, outer and inside are the same, so the window routines work on the whole screen
// without special cases.
Window full_screen() {
  Window w;
  w.outer = w.inside = {0, 0, platform::kScreenRows - 1, platform::kScreenCols - 1};
  return w;
}

WindowKit& kit() {
  // Built at the first call, so code run during static initialisation can already use it.
  static WindowKit k{{}, full_screen(), 0};
  return k;
}

bool contains(const WinRect& r, int row, int col) {
  return row >= r.top && row <= r.bottom && col >= r.left && col <= r.right;
}

int width_of(const WinRect& r) { return r.right - r.left + 1; }
int height_of(const WinRect& r) { return r.bottom - r.top + 1; }

// The cell must lie within outer. With top 5, left 10 and right 19, cell (7, 13) gives 2 * 10 + 3
// = 23.
std::size_t saved_index(const Window& w, int row, int col) {
  return static_cast<std::size_t>((row - w.outer.top) * width_of(w.outer) + (col - w.outer.left));
}

// Handle 0 gives -1, not an error, so callers must compare with kNotOpen rather than test for a
// negative index.
int index_of(int handle) {
  if (handle == 0) return kScreenIndex;
  const auto& stack = kit().stack;
  for (std::size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].handle == handle) return static_cast<int>(i);
  }
  return kNotOpen;
}

// Takes kScreenIndex or a valid stack index; kNotOpen must be sorted out before. The reference
// lasts only until the stack changes.
Window& window_at(int index) {
  return index == kScreenIndex ? kit().screen : kit().stack[static_cast<std::size_t>(index)];
}

// Where the content of window `index` at a screen cell lives (invariant 2).
std::uint16_t* content_slot(int index, int row, int col) {
  auto& stack = kit().stack;
  // The search goes upwards from the next window, so the first hit is the lowest cover. For the
  // whole screen, index -1, it starts at 0 and looks through every window.
  for (std::size_t i = static_cast<std::size_t>(index + 1); i < stack.size(); ++i) {
    // The pointer leads into a window's saved cells and must be used before the stack changes.
    if (contains(stack[i].outer, row, col)) return &stack[i].saved[saved_index(stack[i], row, col)];
  }
  return nullptr;
}

void put_cell(int index, int row, int col, std::uint16_t cell) {
  if (std::uint16_t* slot = content_slot(index, row, col)) {
    *slot = cell;
  } else {
    platform::video_memory().set_cell(row, col, cell);
  }
}

std::uint16_t get_cell(int index, int row, int col) {
  if (const std::uint16_t* slot = content_slot(index, row, col)) return *slot;
  return platform::video_memory().cell(row, col);
}

// Both parts are cut to a byte, so a large value cannot spill into the other half: 0x41 with 0x1E
// gives 0x1E41.
std::uint16_t make_cell(int ch, int attr) {
  return static_cast<std::uint16_t>((ch & 0xFF) | ((attr & 0xFF) << 8));
}

// Writes at an inside position of a window, clipped to the inside.
bool put_inside(int index, int row, int col, int ch, int attr) {
  const Window& w = window_at(index);
  const int r = w.inside.top + row;
  const int c = w.inside.left + col;
  // False tells a caller writing along a row that it has passed the edge and can stop.
  if (!contains(w.inside, r, c)) return false;
  put_cell(index, r, c, make_cell(ch, attr));
  return true;
}

// An active handle that is no longer open falls back to the whole screen, so the result can always
// be passed to window_at.
int active_index() {
  const int index = index_of(kit().active);
  return index == kNotOpen ? kScreenIndex : index;
}

void draw_border(int index) {
  Window& w = window_at(index);
  if (w.border_type == kBorderNone) return;
  const screen::box::BorderSet& b = screen::box::border_set(w.border_type);
  const WinRect& o = w.outer;
  // The edges leave out the corners, which have characters of their own and are drawn last.
  for (int c = o.left + 1; c < o.right; ++c) {
    put_cell(index, o.top, c, make_cell(b.top, w.border_attr));
    put_cell(index, o.bottom, c, make_cell(b.bottom, w.border_attr));
  }
  for (int r = o.top + 1; r < o.bottom; ++r) {
    put_cell(index, r, o.left, make_cell(b.left, w.border_attr));
    put_cell(index, r, o.right, make_cell(b.right, w.border_attr));
  }
  put_cell(index, o.top, o.left, make_cell(b.top_left, w.border_attr));
  put_cell(index, o.top, o.right, make_cell(b.top_right, w.border_attr));
  put_cell(index, o.bottom, o.left, make_cell(b.bottom_left, w.border_attr));
  put_cell(index, o.bottom, o.right, make_cell(b.bottom_right, w.border_attr));
}

void fill_inside(int index, int attr) {
  const Window& w = window_at(index);
  for (int r = w.inside.top; r <= w.inside.bottom; ++r) {
    for (int c = w.inside.left; c <= w.inside.right; ++c)
      put_cell(index, r, c, make_cell(' ', attr));
  }
}

void place_hardware_cursor(const Window& w) {
  // After a full row the cursor column equals the width, one past the edge. The clamp shows it on
  // the last column while the stored value stays.
  const int row = std::clamp(w.inside.top + w.cursor.row, w.inside.top, w.inside.bottom);
  const int col = std::clamp(w.inside.left + w.cursor.col, w.inside.left, w.inside.right);
  platform::video_memory().cursor().row = row;
  platform::video_memory().cursor().col = col;
}

void scroll_up(int index) {
  const Window& w = window_at(index);
  // Rows are copied from the top down, so each is read before it is overwritten. Going through
  // get_cell and put_cell scrolls covered parts as well. In a window of one row nothing is copied
  // and the row is only blanked.
  for (int r = w.inside.top; r < w.inside.bottom; ++r) {
    for (int c = w.inside.left; c <= w.inside.right; ++c)
      put_cell(index, r, c, get_cell(index, r + 1, c));
  }
  for (int c = w.inside.left; c <= w.inside.right; ++c) {
    put_cell(index, w.inside.bottom, c, make_cell(' ', w.text_attr));
  }
}

void new_line(int index) {
  Window& w = window_at(index);
  w.cursor.col = 0;
  // On the last row the text scrolls and the cursor row stays.
  if (w.cursor.row + 1 >= height_of(w.inside)) {
    scroll_up(index);
  } else {
    ++w.cursor.row;
  }
}

// Text output at the cursor of a window (see win_puts).
void write_at_cursor(int index, std::string_view text) {
  Window& w = window_at(index);
  const int width = width_of(w.inside);
  for (char ch : text) {
    // Characters from 0x80 up must not turn negative before they become a cell.
    const unsigned char c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\n': new_line(index); break;
      case '\r': w.cursor.col = 0; break;
      case '\b':
        // Backspace only moves the cursor: it erases nothing and stops at the start of the row.
        if (w.cursor.col > 0) --w.cursor.col;
        break;
      case '\a':
        if (platform::console_attached()) platform::console().beep();
        break;
      default:
        // Wrapping waits for the next character, so that filling the last
        // row does not scroll it away.
        if (w.cursor.col >= width) new_line(index);
        // With width 10, the tenth character leaves the column at 10; an eleventh first moves to a
        // new line and is then written at column 0.
        put_inside(index, w.cursor.row, w.cursor.col, c, w.text_attr);
        ++w.cursor.col;
        break;
    }
  }
  place_hardware_cursor(w);
}

// One line cell of win_hline / win_vline, joined with what is there.
void put_line_cell(int index, int row, int col, screen::box::Arms arms, int attr) {
  const Window& w = window_at(index);
  const int r = w.inside.top + row;
  const int c = w.inside.left + col;
  if (!contains(w.inside, r, c)) return;
  screen::box::Arms have =
      screen::box::arms_of(static_cast<std::uint8_t>(get_cell(index, r, c) & 0xFF));
  // Only arms that the new line has replace the old ones, so a horizontal line drawn over a
  // vertical one keeps its up and down arms and forms a crossing.
  if (arms.up) have.up = arms.up;
  if (arms.down) have.down = arms.down;
  if (arms.left) have.left = arms.left;
  if (arms.right) have.right = arms.right;
  // Arms that would point out of the window are not drawn.
  if (r == w.inside.top) have.up = 0;
  if (r == w.inside.bottom) have.down = 0;
  if (c == w.inside.left) have.left = 0;
  if (c == w.inside.right) have.right = 0;
  // Clipping can remove every arm, as for a vertical line in a window one row high. The requested
  // arms are then used, so that a line character still appears.
  if (!have.any()) have = arms;
  put_cell(index, r, c, make_cell(screen::box::char_for(have), attr));
}

// Types 1 and 3 have weight 2 across, types 1 and 2 have it down; the rest have 1. Types 2 and 3
// therefore mix the two weights.
std::uint8_t horizontal_weight(int border_type) {
  return (border_type == 1 || border_type == 3) ? 2 : 1;
}
std::uint8_t vertical_weight(int border_type) {
  return (border_type == 1 || border_type == 2) ? 2 : 1;
}

}  // namespace

namespace screen::internal {
// Forgets the windows without putting their saved cells back; kit_reset blanks the screen itself.
void reset_windows() { kit() = WindowKit{{}, full_screen(), 0}; }

namespace {
const platform::StateReset window_state(reset_windows);
}  // namespace
}  // namespace screen::internal

// Returns the new handle, or 0 when the request is refused, in which case nothing has changed. The
// new window goes on top and becomes active.
int win_open(int top, int left, int bottom, int right, int border_type, int border_attr, int attr) {
  if (top < 0 || left < 0 || bottom >= platform::kScreenRows || right >= platform::kScreenCols ||
      top > bottom || left > right || border_type < 0 || border_type > kBorderNone) {
    return 0;
  }
  const bool bordered = border_type != kBorderNone;
  // A border needs three rows and three columns to leave one cell inside.
  if (bordered && (bottom - top < 2 || right - left < 2)) return 0;
  WindowKit& k = kit();
  if (static_cast<int>(k.stack.size()) >= kMaxWindows) return 0;
  // The lowest free number is taken: with 1 and 3 open the next is 2, so the handle of a closed
  // window can come back.
  int handle = 1;
  while (index_of(handle) != kNotOpen) ++handle;

  Window w;
  w.handle = handle;
  w.outer = {top, left, bottom, right};
  w.inside = bordered ? WinRect{top + 1, left + 1, bottom - 1, right - 1} : w.outer;
  w.border_type = border_type;
  w.border_attr = border_attr & 0xFF;
  w.attr = w.text_attr = attr & 0xFF;
  // Taken from the window active until now, so this must come before the active handle changes.
  w.help_category = win_help_category();
  w.saved.reserve(static_cast<std::size_t>(width_of(w.outer) * height_of(w.outer)));
  for (int r = top; r <= bottom; ++r) {
    // The new window will be topmost, so what lies beneath it is exactly what the screen shows
    // now. It must be read before anything is drawn.
    for (int c = left; c <= right; ++c) w.saved.push_back(platform::video_memory().cell(r, c));
  }
  k.stack.push_back(std::move(w));
  k.active = handle;
  const int index = static_cast<int>(k.stack.size()) - 1;
  // Drawing needs the window on the stack, since the helpers find it by index. Nothing lies above
  // it yet, so the cells go to the screen.
  draw_border(index);
  fill_inside(index, attr);
  return handle;
}

int win_close() {
  WindowKit& k = kit();
  const int index = index_of(k.active);
  // This refuses both an unknown handle and the whole screen, which cannot be closed.
  if (index < 0) return kWinErrNoWindow;
  // A copy, because the handle is still needed after the entry has been erased.
  const Window closing = k.stack[static_cast<std::size_t>(index)];
  // What the window covered goes back where the window's own content lives.
  for (int r = closing.outer.top; r <= closing.outer.bottom; ++r) {
    for (int c = closing.outer.left; c <= closing.outer.right; ++c) {
      // If a higher window covers the cell, the content goes into that window's saved cells and
      // appears only when that one closes. The entry must still be on the stack, because its index
      // decides which windows count as higher.
      put_cell(index, r, c, closing.saved[saved_index(closing, r, c)]);
    }
  }
  k.stack.erase(k.stack.begin() + index);
  // The topmost remaining window becomes active, whichever one was active earlier.
  k.active = k.stack.empty() ? 0 : k.stack.back().handle;
  // Forms begun on the window and never read go with it, so that a later
  // window given the same handle starts without them.
  screen::forms::drop_forms_of(closing.handle);
  return kWinOk;
}

// Only directs later output: the window is not raised and the hardware cursor does not move.
// Handle 0 selects the whole screen.
int win_activate(int handle) {
  if (index_of(handle) == kNotOpen) return kWinErrNoWindow;
  kit().active = handle;
  return kWinOk;
}

int win_active() { return kit().active; }

int win_count() { return static_cast<int>(kit().stack.size()); }

// Handle 0 gives the full screen; for an unknown handle out is left as it was.
bool win_outer_rect(int handle, WinRect& out) {
  const int index = index_of(handle);
  if (index == kNotOpen) return false;
  out = window_at(index).outer;
  return true;
}

bool win_inside_rect(int handle, WinRect& out) {
  const int index = index_of(handle);
  if (index == kNotOpen) return false;
  out = window_at(index).inside;
  return true;
}

int win_title(std::string_view text, int position, int attr) {
  const int index = active_index();
  Window& w = window_at(index);
  const bool bordered = w.border_type != kBorderNone;
  const int row = w.outer.top;
  // With a border the corners are left out. Without one the title is written over the top row of
  // the inside.
  const int first = bordered ? w.outer.left + 1 : w.outer.left;
  const int last = bordered ? w.outer.right - 1 : w.outer.right;
  const int room = last - first + 1;
  if (room <= 0) return kWinErrOutside;
  if (bordered) {
    // A new title replaces the old one: the top edge is drawn again first.
    const screen::box::BorderSet& b = screen::box::border_set(w.border_type);
    for (int c = first; c <= last; ++c) put_cell(index, row, c, make_cell(b.top, w.border_attr));
  }
  // A title that is too long loses its end.
  if (static_cast<int>(text.size()) > room) text = text.substr(0, static_cast<std::size_t>(room));
  const int length = static_cast<int>(text.size());
  // Right alignment is the default for any position other than left or centre.
  int col = last - length + 1;
  if (position == kTitleLeft) col = first;
  // An odd blank goes to the right: room 10 and length 5 leave 2 before and 3 after.
  if (position == kTitleCentre) col = first + (room - length) / 2;
  for (int i = 0; i < length; ++i) {
    put_cell(index, row, col + i,
             make_cell(static_cast<unsigned char>(text[static_cast<std::size_t>(i)]), attr));
  }
  return kWinOk;
}

// Gives the window's own content even where another window covers it, and 0 for an unknown handle
// or a position outside.
std::uint16_t win_read_cell(int handle, int row, int col) {
  const int index = index_of(handle);
  if (index == kNotOpen) return 0;
  const Window& w = window_at(index);
  const int r = w.inside.top + row;
  const int c = w.inside.left + col;
  if (!contains(w.inside, r, c)) return 0;
  return get_cell(index, r, c);
}

// The start must lie inside, but text running past the right edge is cut without an error. It does
// not wrap, and the cursor stays.
int win_print_in(int handle, int row, int col, int attr, std::string_view text) {
  const int index = index_of(handle);
  if (index == kNotOpen) return kWinErrNoWindow;
  const Window& w = window_at(index);
  if (row < 0 || row >= height_of(w.inside) || col < 0 || col >= width_of(w.inside)) {
    return kWinErrOutside;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!put_inside(index, row, col + static_cast<int>(i), static_cast<unsigned char>(text[i]),
                    attr))
      break;
  }
  return kWinOk;
}

int win_print_at(int row, int col, int attr, std::string_view text) {
  return win_print_in(kit().active, row, col, attr, text);
}

int win_put_char_at(int row, int col, int attr, int ch) {
  const char c = static_cast<char>(ch);
  // Control codes are drawn here as characters, whereas win_putc acts on them.
  return win_print_at(row, col, attr, std::string_view(&c, 1));
}

int win_puts(std::string_view text) {
  write_at_cursor(active_index(), text);
  return kWinOk;
}

int win_putc(int ch) {
  const char c = static_cast<char>(ch);
  return win_puts(std::string_view(&c, 1));
}

int win_printf(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  // The first vsnprintf uses up its argument list, so the second needs a copy made beforehand.
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return kWinErrNoMemory;
  }
  // One byte more holds the terminator, which is left out of the text passed on.
  std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, again);
  va_end(again);
  return win_puts(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

int win_goto(int row, int col) {
  Window& w = window_at(active_index());
  // A position outside is refused, not clamped, and the cursor stays.
  if (row < 0 || row >= height_of(w.inside) || col < 0 || col >= width_of(w.inside)) {
    return kWinErrOutside;
  }
  w.cursor = {row, col};
  place_hardware_cursor(w);
  return kWinOk;
}

// The column can equal the width when the last write filled the row.
WinPos win_where() { return window_at(active_index()).cursor; }

int win_clear(int attr) {
  const int index = active_index();
  Window& w = window_at(index);
  fill_inside(index, attr);
  // The colour also becomes that of later text; the border is left alone.
  w.text_attr = attr & 0xFF;
  w.cursor = {0, 0};
  place_hardware_cursor(w);
  return kWinOk;
}

int win_text_attr(int attr) {
  window_at(active_index()).text_attr = attr & 0xFF;
  return kWinOk;
}

int win_get_text_attr() { return window_at(active_index()).text_attr; }

// Keeps every character but overwrites all colours in the window, including those of text printed
// with its own attribute.
int win_recolour(int border_attr, int attr) {
  const int index = active_index();
  Window& w = window_at(index);
  w.border_attr = border_attr & 0xFF;
  w.attr = w.text_attr = attr & 0xFF;
  for (int r = w.outer.top; r <= w.outer.bottom; ++r) {
    for (int c = w.outer.left; c <= w.outer.right; ++c) {
      const int a = contains(w.inside, r, c) ? w.attr : w.border_attr;
      put_cell(index, r, c, make_cell(get_cell(index, r, c) & 0xFF, a));
    }
  }
  return kWinOk;
}

int win_hline(int row, int col, int length, int border_type, int attr) {
  const int index = active_index();
  const std::uint8_t weight = horizontal_weight(border_type);
  for (int k = 0; k < length; ++k) {
    screen::box::Arms arms;
    // The ends have only their inner arm, so a line of 3 has right, both, left and joins a
    // neighbour without sticking out.
    arms.left = k > 0 ? weight : 0;
    arms.right = k < length - 1 ? weight : 0;
    // A single cell is both first and last and would otherwise have no arms.
    if (length == 1) arms.left = arms.right = weight;
    put_line_cell(index, row, col + k, arms, attr);
  }
  return kWinOk;
}

int win_vline(int row, int col, int length, int border_type, int attr) {
  const int index = active_index();
  const std::uint8_t weight = vertical_weight(border_type);
  for (int k = 0; k < length; ++k) {
    screen::box::Arms arms;
    arms.up = k > 0 ? weight : 0;
    arms.down = k < length - 1 ? weight : 0;
    if (length == 1) arms.up = arms.down = weight;
    // Each cell is clipped on its own, so a line may start or end outside the window.
    put_line_cell(index, row + k, col, arms, attr);
  }
  return kWinOk;
}

void scr_cls(int attr) {
  // Writes to video memory directly, so the saved cells of open windows are not changed.
  platform::video_memory().fill(make_cell(' ', attr));
  kit().screen.cursor = {0, 0};
  kit().screen.text_attr = attr & 0xFF;
  platform::video_memory().cursor().row = 0;
  platform::video_memory().cursor().col = 0;
}

// In mono mode a background colour wins over the foreground: 0x1E becomes 0x70, 0x0E becomes 0x0F
// and 0x03 becomes 0x07. The blink bit is carried over, so 0x8E becomes 0x8F.
int win_mono_attr(int attr) {
  if (platform::video_memory().mode() != platform::kVideoModeMono) return attr;
  const int blink = attr & 0x80;
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  int mapped = 0x07;
  if (bg != 0) {
    mapped = 0x70;
  } else if (fg == 0) {
    mapped = 0x00;
  } else if (fg >= 8) {
    mapped = 0x0F;
  }
  return mapped | blink;
}

int win_help_category() { return window_at(active_index()).help_category; }

void win_help_category_set(int category) { window_at(active_index()).help_category = category; }

namespace screen {
// Returns all parts of the kit to their start state. Forms are dropped explicitly because
// reset_windows, unlike win_close, does not do it. The final fill is blanks with attribute 0x07.
void kit_reset() {
  internal::reset_windows();
  internal::reset_keyboard();
  internal::reset_mouse();
  internal::reset_cursor();
  internal::reset_menus();
  forms::drop_all_forms();
  platform::video_memory().set_mode(platform::kVideoModeColour);
  platform::video_memory().fill(0x0720);
}
}  // namespace screen
