// The text grid's display and cursor primitives and its row operations.
#include "editor/edit_buffer.h"

#include <algorithm>
#include <cstring>

// Integer division drops a partial last row: 11806 characters at width 74 make 159 rows and leave
// 40 characters outside the grid. A width of zero or less gives no rows instead of a division by
// zero. `end` stays 0 until compute_end_of_text runs.
EditBuffer::EditBuffer(std::span<char> text, int row_width, int visible_rows)
    : start(text.data()), width(row_width), visible(visible_rows) {
  rows = width > 0 ? static_cast<int>(text.size() / static_cast<std::size_t>(width)) : 0;
}

bool EditBuffer::row_marked(int r) const {
  if (!marks.any()) return false;
  const int n = r + 1;
  // An unset start counts as row 1, so marks 0-2 cover rows 1 and 2. An unset end needs no case of
  // its own: no row number is <= 0, so 4-0 marks nothing.
  const int first = marks.start == 0 ? 1 : marks.start;
  return first <= n && n <= marks.end;
}

void EditBuffer::draw_row(int srow) {
  if (window == nullptr || srow < 0 || srow >= visible) return;
  const int r = top + srow;
  if (r >= rows) return;
  editor::ewin_write_row(*window, srow, row_view(r),
                         row_marked(r) ? marked_colour : window->text_colour());
}

void EditBuffer::redraw_all() {
  if (!redraw_on) return;
  for (int s = 0; s < visible; ++s) draw_row(s);
}

bool EditBuffer::cursor_down() {
  if (screen_row < visible - 1 && text_row() + 1 < rows) {
    ++screen_row;
    return true;
  }
  if (top + visible < rows) {
    ++top;
    // The scroll shifts the rows already on the screen, so only the row that came into view has to
    // be drawn.
    if (window != nullptr) ewin_scroll(window, kEwinScrollUp);
    draw_row(visible - 1);
    return true;
  }
  return false;
}

void EditBuffer::cursor_up() {
  if (screen_row > 0) {
    --screen_row;
  } else if (top > 0) {
    --top;
    if (window != nullptr) ewin_scroll(window, kEwinScrollDown);
    draw_row(0);
  }
}

void EditBuffer::cursor_right() {
  ++col;
  if (col >= width) {
    cursor_down();
    col = 0;
  }
}

void EditBuffer::cursor_left() {
  if (col > 0) {
    --col;
  } else {
    col = width - 1;
    cursor_up();
  }
}

void EditBuffer::cursor_to_row(int r) {
  r = std::clamp(r, 0, rows - 1);
  if (r >= top && r < top + visible) {
    screen_row = r - top;
    return;
  }
  // The upper bound keeps the view full: with 159 rows and 19 visible, row 150 gives top 140 and
  // screen_row 10.
  top = std::clamp(r, 0, std::max(0, rows - visible));
  screen_row = r - top;
  redraw_all();
}

void EditBuffer::compute_end_of_text() {
  std::size_t p = limit();
  while (p > 0) {
    char& c = start[p - 1];
    // Done before the blank test, so the scan passes over zeros too; those before the last
    // character of the text are not reached.
    if (c == '\0') c = ' ';
    if (c != ' ') break;
    --p;
  }
  end = p;
}

bool EditBuffer::row_blank(int r) const {
  const char* p = row(r);
  return std::all_of(p, p + width, [](char c) { return c == ' '; });
}

int EditBuffer::end_of_line(int r) const {
  const char* p = row(r);
  // The loop below starts by looking at column width - 2, so without this test "ab   f" at width 6
  // would give 2 instead of 5.
  if (p[width - 1] != ' ') return width - 1;
  int c = width - 1;
  while (c > 0 && p[c - 1] == ' ') --c;
  return c;
}

int EditBuffer::trailing_blanks(int r) const {
  const char* p = row(r);
  int n = 0;
  while (n < width && p[width - 1 - n] == ' ') ++n;
  return n;
}

bool EditBuffer::can_insert_rows(int count) const {
  if (count <= 0) return true;
  if (count > rows) return false;
  for (int r = rows - count; r < rows; ++r) {
    if (!row_blank(r)) return false;
  }
  return true;
}

bool EditBuffer::insert_rows(int at, int count) {
  if (count <= 0) return true;
  if (at < 0 || at + count > rows || !can_insert_rows(count)) return false;
  const std::size_t w = static_cast<std::size_t>(width);
  // The move comes before the blanking, which would otherwise wipe the rows still to be moved. It
  // overwrites the last `count` rows, just found blank. With 4 rows, at 1 and count 2, row 1 goes
  // to row 3, then rows 1 and 2 are blanked.
  std::memmove(row(at + count), row(at), static_cast<std::size_t>(rows - count - at) * w);
  blank_rows(at, count);
  return true;
}

void EditBuffer::remove_rows(int at, int count) {
  if (at < 0 || at >= rows || count <= 0) return;
  count = std::min(count, rows - at);
  const std::size_t w = static_cast<std::size_t>(width);
  std::memmove(row(at), row(at + count), static_cast<std::size_t>(rows - at - count) * w);
  blank_rows(rows - count, count);
}

void EditBuffer::blank_rows(int first, int count) {
  if (count <= 0) return;
  std::memset(row(first), ' ', static_cast<std::size_t>(count) * static_cast<std::size_t>(width));
}
