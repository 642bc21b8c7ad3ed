// The editor's window engine: a stack of EditWindows drawn cell by cell into
// video memory. Invariants: every window on the stack lies wholly on the
// screen; a shown window holds the width x height cells it covers; at most
// one error window exists, and it is on the stack while it exists.
#include "editor/edit_window.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <new>

#include "platform/console.h"
#include "platform/os/state_reset.h"
#include "screen/box_chars.h"
#include "screen/video.h"

namespace {

constexpr int kScreenRows = 25;
constexpr int kScreenCols = 80;

// Built on first use, so it exists whenever it is reached. The elements point to separately
// allocated windows, so an EditWindow* handle stays valid while the vector grows or other windows
// are erased.
std::vector<std::unique_ptr<EditWindow>>& stack() {
  static std::vector<std::unique_ptr<EditWindow>> windows;
  return windows;
}

EditWindow*& error_window() {
  static EditWindow* window = nullptr;
  return window;
}

// No window at all. The windows are dropped, not closed: what they covered
// is not given back (the screen has a reset of its own).
const platform::StateReset window_state([] {
  // Cleared together with the stack, else it would point at a destroyed window and
  // ewin_error_shown would still answer true.
  error_window() = nullptr;
  stack().clear();
});

void draw_border(const EditWindow& w) {
  const screen::box::BorderSet& chars = screen::box::border_set(std::clamp(w.border_type, 0, 4));
  const std::uint8_t border = w.colours[kEwinBorderSlot];
  const std::uint8_t title_colour = w.colours[kEwinTitleSlot];
  const int right = w.column + w.width - 1;
  const int bottom = w.row + w.height - 1;
  const int inner = w.width - 2;

  int col = w.column;
  editor::put_cell(w.row, col++, chars.top_left, border);
  const int title_length = static_cast<int>(w.title.size());
  // A shorter title gets half the spare cells before it, rounded down: with 18 inside cells and 3
  // characters, 7 go before and 8 after. Otherwise it starts right after the corner.
  if (title_length < inner) {
    for (int i = 0; i < (inner - title_length) / 2; ++i)
      editor::put_cell(w.row, col++, chars.top, border);
  }
  for (char c : w.title) {
    if (col >= right) break;
    editor::put_cell(w.row, col++, static_cast<std::uint8_t>(c), title_colour);
  }
  while (col < right) editor::put_cell(w.row, col++, chars.top, border);
  editor::put_cell(w.row, right, chars.top_right, border);

  for (int r = w.row + 1; r < bottom; ++r) {
    editor::put_cell(r, w.column, chars.left, border);
    editor::put_cell(r, right, chars.right, border);
  }
  editor::put_cell(bottom, w.column, chars.bottom_left, border);
  for (int c = w.column + 1; c < right; ++c) editor::put_cell(bottom, c, chars.bottom, border);
  editor::put_cell(bottom, right, chars.bottom_right, border);
}

void clear_inside_row(const EditWindow& w, int inside_row) {
  for (int c = 0; c < w.inside_width(); ++c) {
    editor::put_cell(w.row + 1 + inside_row, w.column + 1 + c, ' ', w.text_colour());
  }
}

void scroll_inside(EditWindow& w, int direction) {
  const int rows = w.inside_height();
  const int cols = w.inside_width();
  // A window 2 cells high has no inside row; going on would make clear_inside_row blank row -1,
  // which is the top border.
  if (rows <= 0 || cols <= 0) return;
  const int left = w.column + 1;
  const int top = w.row + 1;
  if (direction == kEwinScrollUp) {
    // Rows are copied from the top down, so each source row is read before it is overwritten.
    for (int r = 0; r + 1 < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        const std::uint16_t cell = editor::get_cell(top + r + 1, left + c);
        editor::put_cell(top + r, left + c, cell & 0xFF, cell >> 8);
      }
    }
    clear_inside_row(w, rows - 1);
  } else {
    // The opposite order, for the same reason: from the top down, row 0 would be copied into every
    // row.
    for (int r = rows - 1; r > 0; --r) {
      for (int c = 0; c < cols; ++c) {
        const std::uint16_t cell = editor::get_cell(top + r - 1, left + c);
        editor::put_cell(top + r, left + c, cell & 0xFF, cell >> 8);
      }
    }
    clear_inside_row(w, 0);
  }
}

void beep() {
  if (platform::console_attached()) platform::console().beep();
}

}  // namespace

namespace editor {

void put_cell(int row, int col, std::uint8_t ch, std::uint8_t attr) {
  // Without this check column 80 of row 0 would land on column 0 of row 1.
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  // Two bytes per cell make 160 bytes a row: row 22, column 50 is at offset 3620.
  video_write_cell(video_segment(), static_cast<std::uint16_t>(row * 160 + col * 2),
                   static_cast<std::uint16_t>(ch | (attr << 8)));
}

std::uint16_t get_cell(int row, int col) {
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return 0x0720;
  return video_read_cell(video_segment(), static_cast<std::uint16_t>(row * 160 + col * 2));
}

int ewin_depth() { return static_cast<int>(stack().size()); }

EditWindow* ewin_top() { return stack().empty() ? nullptr : stack().back().get(); }

bool ewin_on_stack(const EditWindow* window) {
  if (window == nullptr) return false;
  return std::any_of(stack().begin(), stack().end(),
                     [&](const auto& w) { return w.get() == window; });
}

void ewin_write_row(const EditWindow& w, int inside_row, std::string_view text, std::uint8_t attr) {
  if (!w.shown || inside_row < 0 || inside_row >= w.inside_height()) return;
  for (int c = 0; c < w.inside_width(); ++c) {
    const std::uint8_t ch =
        c < static_cast<int>(text.size()) ? static_cast<std::uint8_t>(text[c]) : ' ';
    put_cell(w.row + 1 + inside_row, w.column + 1 + c, ch, attr);
  }
}

// Closes from the top down, so overlapping windows give back their cells in the right order.
void ewin_reset() {
  while (EditWindow* top = ewin_top()) ::ewin_close(top);
}

}  // namespace editor

EditWindow* ewin_create(int column, int row, int height, int width) {
  // Size is settled before position, because the limits of column and row depend on it: width 20
  // at column 70 moves to column 60.
  height = std::clamp(height, 2, kScreenRows);
  width = std::clamp(width, 2, kScreenCols);
  column = std::clamp(column, 0, kScreenCols - width);
  row = std::clamp(row, 0, kScreenRows - height);
  try {
    auto window = std::make_unique<EditWindow>();
    window->column = column;
    window->row = row;
    window->width = width;
    window->height = height;
    // Allocated here so that ewin_show can fill it without needing memory. A failure here or in
    // push_back leaves the stack as it was.
    window->saved.resize(static_cast<std::size_t>(width * height));
    stack().push_back(std::move(window));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return stack().back().get();
}

void ewin_set_colour(EditWindow* window, int slot, int background, int foreground, int extra) {
  if (!editor::ewin_on_stack(window)) return;
  // extra is not tested: background 0, foreground 7 and extra 8 pass and give 0x0F.
  if (bios_video_mode() == 7) {
    const auto mono = [](int c) { return c == 0 || c == 7; };
    if (!mono(background) || !mono(foreground)) return;
  }
  // Background 1, foreground 14 and extra 0x80 give 0x10 | 0x0E | 0x80 = 0x9E. Only the stored
  // attribute changes; cells already drawn keep theirs.
  const auto colour = static_cast<std::uint8_t>(foreground | (background << 4) | extra);
  if (slot == kEwinAllSlots) {
    window->colours.fill(colour);
  } else if (slot >= 0 && slot < 4) {
    window->colours[static_cast<std::size_t>(slot)] = colour;
  }
}

// Call this before ewin_show, which draws the border; a later change does not reach the screen.
// The same holds for the title.
void ewin_set_border(EditWindow* window, int type) {
  if (!editor::ewin_on_stack(window)) return;
  window->border_type = std::clamp(type, 0, 4);
}

void ewin_set_title(EditWindow* window, std::string_view title) {
  if (!editor::ewin_on_stack(window)) return;
  window->title.assign(title);
}

void ewin_show(EditWindow* window) {
  // A second show would save the window's own cells over the ones it covers, and closing could no
  // longer give those back.
  if (!editor::ewin_on_stack(window) || window->shown) return;
  for (int r = 0; r < window->height; ++r) {
    for (int c = 0; c < window->width; ++c) {
      window->saved[static_cast<std::size_t>(r * window->width + c)] =
          editor::get_cell(window->row + r, window->column + c);
    }
  }
  window->shown = true;
  for (int r = 0; r < window->inside_height(); ++r) clear_inside_row(*window, r);
  draw_border(*window);
}

void ewin_close(EditWindow* window) {
  if (!editor::ewin_on_stack(window)) return;
  if (window->shown) {
    for (int r = 0; r < window->height; ++r) {
      for (int c = 0; c < window->width; ++c) {
        const std::uint16_t cell = window->saved[static_cast<std::size_t>(r * window->width + c)];
        editor::put_cell(window->row + r, window->column + c, cell & 0xFF, cell >> 8);
      }
    }
  }
  // Done before the erase, which destroys the window and leaves the handles to it dangling.
  if (error_window() == window) error_window() = nullptr;
  auto& windows = stack();
  windows.erase(std::find_if(windows.begin(), windows.end(),
                             [&](const auto& w) { return w.get() == window; }));
}

void ewin_printf(EditWindow* window, const char* format, ...) {
  if (!editor::ewin_on_stack(window)) return;
  char buffer[100];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  for (const char* p = buffer; *p != '\0'; ++p) {
    if (*p == '\n') {
      window->text_col = 0;
      // On the last inside row the position stays put and the text moves up instead.
      if (window->text_row >= window->inside_height() - 1) {
        if (window->shown) scroll_inside(*window, kEwinScrollUp);
      } else {
        ++window->text_row;
      }
      continue;
    }
    // Text does not wrap: characters beyond the inside width are dropped, yet text_col goes on
    // counting until the next newline.
    if (window->shown && window->text_col < window->inside_width() &&
        window->text_row < window->inside_height()) {
      editor::put_cell(window->row + 1 + window->text_row, window->column + 1 + window->text_col,
                       static_cast<std::uint8_t>(*p), window->text_colour());
    }
    ++window->text_col;
  }
}

void ewin_scroll(EditWindow* window, int direction) {
  if (!editor::ewin_on_stack(window) || !window->shown) return;
  scroll_inside(*window, direction);
}

void ewin_error(std::string_view message) {
  // The old window goes first, so the new one saves the cells beneath it and not the old error
  // text.
  ewin_error_close();
  // Two border cells are added; the minimum of 10 leaves 8 inside, just enough for the title. A
  // 35-character message makes the window 37 wide, and ewin_create moves it from column 50 to 43.
  const int width = std::max(static_cast<int>(message.size()) + 2, 10);
  EditWindow* window = ewin_create(50, 22, 3, width);
  if (window == nullptr) return;
  ewin_set_colour(window, kEwinAllSlots, 4, 14, 0);
  ewin_set_border(window, 0);
  ewin_set_title(window, " ERROR! ");
  ewin_show(window);
  // Passing the message as an argument keeps percent signs in it literal, and the precision stops
  // the read at its length, as a string_view need not end in a zero.
  ewin_printf(window, "%.*s", static_cast<int>(message.size()), message.data());
  error_window() = window;
  beep();
}

void ewin_error_close() {
  if (error_window() != nullptr) ewin_close(error_window());
  error_window() = nullptr;
}

bool ewin_error_shown() { return error_window() != nullptr; }
