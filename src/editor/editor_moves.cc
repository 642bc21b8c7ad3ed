// Cursor commands that move by words, pages, lines and to the ends of the
// text. Word moves step with the buffer's cursor primitives, so they cross
// row boundaries.
#include <algorithm>

#include "editor/editor_state.h"

namespace editor {

namespace {

bool blank_under(const EditBuffer& buf) { return buf.start[buf.pos()] == ' '; }

}  // namespace

void EditorState::word_right() {
  while (!blank_under(buf)) {
    if (buf.pos() >= buf.end || buf.on_last_cell()) return;
    buf.cursor_right();
    if (buf.col == 0) break;
  }
  while (blank_under(buf)) {
    if (buf.pos() >= buf.end || buf.on_last_cell()) return;
    buf.cursor_right();
  }
}

void EditorState::word_left() {
  if (!buf.on_first_cell()) buf.cursor_left();
  while (!buf.on_first_cell() && blank_under(buf)) buf.cursor_left();
  while (buf.col > 0 && !blank_under(buf)) buf.cursor_left();
  // The loop stops on the blank before the word, or on the word's first
  // character when the word starts the row.
  if (blank_under(buf)) buf.cursor_right();
}

void EditorState::page_up() {
  buf.screen_row = 0;
  for (int i = 0; i < buf.visible && buf.top > 0; ++i) buf.cursor_up();
}

void EditorState::page_down() {
  for (int i = 0; i < buf.visible && buf.top + buf.visible < buf.rows; ++i) {
    ++buf.top;
    if (buf.window != nullptr) ewin_scroll(buf.window, kEwinScrollUp);
    buf.draw_row(buf.visible - 1);
  }
  buf.screen_row = 0;
}

void EditorState::beginning_of_file() {
  buf.top = 0;
  buf.screen_row = 0;
  buf.col = 0;
  buf.redraw_all();
}

void EditorState::end_of_file() {
  buf.col = 0;
  // The row holding the end of text; an empty text ends on row 0, so the
  // cursor goes to row 1 there too.
  const int last =
      buf.end == 0 ? 0 : static_cast<int>((buf.end - 1) / static_cast<std::size_t>(buf.width));
  int top = last / buf.visible * buf.visible;
  if (top + buf.visible > buf.rows) top = std::max(0, buf.rows - buf.visible);
  buf.top = top;
  buf.screen_row = last - top;
  buf.redraw_all();
  buf.cursor_down();  // the row after the text, or stays on the grid's last row
}

void EditorState::end_of_line() { buf.col = buf.end_of_line(buf.text_row()); }

}  // namespace editor
