// The editor's text: a grid of fixed-width rows in a character area owned by
// the caller, with the view (top row, visible rows), the cursor, the block
// marks and the primitives that draw rows and move the cursor.
//
// Row r occupies characters r * width to r * width + width - 1; there are no
// line terminators and empty cells hold blanks. The grid is the whole number
// of rows that fit in the area; characters after it are never touched.
// Invariants: 0 <= top, top + screen_row < rows, 0 <= screen_row < visible,
// 0 <= col < width; `end` is exact after every operation that changes text
// (the position after the last character that is neither blank nor zero).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "editor/edit_window.h"

// Block marks: 1-based row numbers, 0 meaning not set.
struct BlockMarks {
  int start = 0;
  int end = 0;

  bool any() const { return start != 0 || end != 0; }
  bool both() const { return start != 0 && end != 0; }
};

struct EditBuffer {
  EditBuffer(std::span<char> text, int width, int visible_rows);

  char* start = nullptr;  // first character of the grid
  int width = 74;         // characters per row
  int rows = 0;           // rows in the grid
  int visible = 19;       // rows shown in the window
  int top = 0;            // first visible row, 0-based
  int screen_row = 0;     // cursor: row in the window
  int col = 0;            // cursor: column
  std::size_t end = 0;    // end of text, as an offset from start
  BlockMarks marks;
  bool redraw_on = true;              // redraw_all does nothing while off
  EditWindow* window = nullptr;       // where rows are drawn (none: nothing is drawn)
  std::uint8_t marked_colour = 0x70;  // attribute of marked rows

  std::size_t limit() const {
    return static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
  }
  int text_row() const { return top + screen_row; }        // 0-based
  int row_number() const { return top + screen_row + 1; }  // 1-based
  std::size_t pos() const {
    return static_cast<std::size_t>(text_row()) * static_cast<std::size_t>(width) +
           static_cast<std::size_t>(col);
  }
  char* row(int r) { return start + static_cast<std::size_t>(r) * static_cast<std::size_t>(width); }
  const char* row(int r) const {
    return start + static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
  }
  std::string_view row_view(int r) const { return {row(r), static_cast<std::size_t>(width)}; }
  char& at_cursor() { return start[pos()]; }
  bool on_first_cell() const { return pos() == 0; }
  bool on_last_cell() const { return pos() + 1 == limit(); }

  // Display.
  bool row_marked(int r) const;  // r 0-based
  void draw_row(int screen_row);
  void draw_cursor_row() { draw_row(screen_row); }
  void redraw_all();

  // Cursor moves; the view scrolls by one row at its edges.
  bool cursor_down();  // false when it could not move
  void cursor_up();
  void cursor_right();
  void cursor_left();
  // Puts the cursor on a text row (0-based), keeping the view when the row is
  // visible, else making it the view's first row (or as near as the grid
  // allows); redraws when the view moved.
  void cursor_to_row(int r);

  // End of text; turns the zero bytes met after the text into blanks.
  void compute_end_of_text();

  // Rows.
  bool row_blank(int r) const;
  // Column after the row's last non-blank; 0 for a blank row; width - 1 when
  // the last column is occupied.
  int end_of_line(int r) const;
  // Trailing blanks of a row.
  int trailing_blanks(int r) const;
  // Inserts blank rows at `at`, the rows from there moving down. Refuses
  // (returns false, changing nothing) when rows holding text would be pushed
  // past the grid's end, or when the new rows themselves would not fit.
  bool insert_rows(int at, int count);
  // Whether the grid's last `count` rows are blank (room for count rows).
  bool can_insert_rows(int count) const;
  // Removes rows; the rows below move up and blank rows fill the grid's end.
  void remove_rows(int at, int count);
  void blank_rows(int first, int count);
};
