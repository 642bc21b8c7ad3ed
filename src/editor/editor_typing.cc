// Typing with word wrap, New line, Tab, the reflow check and the deletions.
// A wrap or a split inserts a row only when the grid's last row is blank, so
// no text is ever pushed past the grid's end; otherwise the keystroke is
// refused with " End of Buffer " and the text stays as it was.
#include <cstring>
#include <string>

#include "editor/editor_state.h"
#include "screen/video.h"

namespace editor {

namespace {

// Moves row r from column s on to a new row inserted below it.
bool split_at(EditBuffer& buf, int r, int s) {
  if (!buf.insert_rows(r + 1, 1)) return false;
  const auto tail = static_cast<std::size_t>(buf.width - s);
  std::memcpy(buf.row(r + 1), buf.row(r) + s, tail);
  std::memset(buf.row(r) + s, ' ', tail);
  return true;
}

}  // namespace

void EditorState::type_char(char c) {
  const int w = buf.width;
  const int r = buf.text_row();
  char* row = buf.row(r);
  if (buf.on_last_cell() || (insert && r == buf.rows - 1 && row[w - 2] != ' ')) {
    ewin_error(kEndOfBufferMessage);
    pending_blanks = 0;
    return;
  }
  const std::string before(row, static_cast<std::size_t>(w));
  const int col = buf.col;
  if (insert && col < w - 1)
    std::memmove(row + col + 1, row + col, static_cast<std::size_t>(w - 1 - col));
  row[col] = c;
  buf.draw_cursor_row();
  if (row[w - 1] != ' ' && !wrap(col)) {
    std::memcpy(row, before.data(), before.size());
    buf.draw_cursor_row();
    ewin_error(kEndOfBufferMessage);
    pending_blanks = 0;
    return;
  }
  session.changed = true;
  buf.cursor_right();
}

bool EditorState::wrap(int typed_col) {
  const int w = buf.width;
  const int r = buf.text_row();
  // A split needs a row below and one more before the grid's end.
  if (r > buf.rows - 3) return true;
  char* text = buf.start;
  char* row = buf.row(r);

  // (a) The next rows take a blank at their start, as far as the first two
  // blanks standing together.
  const std::size_t p = static_cast<std::size_t>(r + 1) * static_cast<std::size_t>(w);
  const std::size_t lim = buf.limit();
  std::size_t q = p;
  bool found = false;
  for (; q + 1 < lim; ++q) {
    if (text[q] == ' ' && text[q + 1] == ' ') {
      found = true;
      break;
    }
  }
  if (!found) {
    q = lim - 1;
    if (text[q] != ' ') return false;  // the grid's last character would be lost
  }
  std::memmove(text + p + 1, text + p, q - p);
  text[p] = ' ';
  if (!buf.can_insert_rows(1)) {
    std::memmove(text + p, text + p + 1, q - p);
    text[q] = ' ';
    return false;
  }

  // (b) Is the cursor inside the row's last word?
  bool inside = true;
  for (int c = typed_col; c <= w - 2; ++c) {
    if (row[c] == ' ') inside = false;
  }
  // (c) Where that word starts.
  int s = w - 1;
  if (row[w - 2] != ' ') {
    while (s > 0 && row[s - 1] != ' ') --s;
  }
  // (d) Split there as New line does in insert mode.
  const int old_top = buf.top;
  const int old_screen_row = buf.screen_row;
  split_at(buf, r, s);
  buf.col = 0;
  buf.cursor_down();
  reflow_check(0);
  buf.redraw_all();
  // (e) The cursor follows the word, or goes back where it was.
  if (inside) {
    buf.col = typed_col - s;
  } else {
    buf.col = typed_col;
    if (buf.top != old_top) {
      buf.top = old_top;
      buf.screen_row = old_screen_row;
      buf.redraw_all();
    } else {
      buf.screen_row = old_screen_row;
    }
  }
  return true;
}

void EditorState::new_line() {
  char& under = buf.at_cursor();
  if (under == '\0') under = ' ';
  if (!insert) {
    buf.col = 0;
    buf.cursor_down();
    return;
  }
  const int r = buf.text_row();
  if (r <= buf.rows - 3 && !split_at(buf, r, buf.col)) {
    ewin_error(kEndOfBufferMessage);
    return;
  }
  buf.col = 0;
  buf.cursor_down();
  reflow_check(0);
  buf.redraw_all();
}

void EditorState::tab() {
  const int c = buf.col;
  const int n = 4 - c % 4;
  if (c + n < buf.width) {
    if (insert) {
      pending_blanks = n;
    } else {
      buf.col = c + n;
    }
    return;
  }
  new_line();
  if (insert) session.changed = true;
}

void EditorState::back_tab() {
  if (buf.col >= 4) {
    buf.col = (buf.col - 1) / 4 * 4;
  } else {
    buf.cursor_up();
    buf.col = buf.width - 2;
  }
}

void EditorState::reflow_check(int column) {
  if (bios_scroll_lock_on()) return;
  const int r = buf.text_row();
  const int t = buf.trailing_blanks(r);
  int w = 0;
  if (r + 1 < buf.rows) {
    const char* next = buf.row(r + 1);
    int c = 0;
    while (c < buf.width - 1 && next[c] == ' ') ++c;
    while (c < buf.width - 1 && next[c] != ' ') {
      ++w;
      ++c;
    }
  }
  if (w > 0 && t > w) paragraph_format(*this, column, buf.screen_row);
}

void EditorState::delete_char() {
  char* row = buf.row(buf.text_row());
  const int w = buf.width;
  std::memmove(row + buf.col, row + buf.col + 1, static_cast<std::size_t>(w - 1 - buf.col));
  row[w - 1] = ' ';
  buf.draw_cursor_row();
  session.changed = true;
  reflow_check(buf.col + 1);
}

void EditorState::delete_line() {
  session.changed = true;
  const int r = buf.text_row();
  if (static_cast<std::size_t>(r) * static_cast<std::size_t>(buf.width) >= buf.end) return;
  buf.remove_rows(r, 1);
  buf.redraw_all();
}

void EditorState::delete_word() {
  session.changed = true;
  char* row = buf.row(buf.text_row());
  const int w = buf.width;
  const int c = buf.col;
  int e = c;
  if (row[c] == ' ') {
    while (e < w && row[e] == ' ') ++e;
  } else {
    while (e < w && row[e] != ' ') ++e;
    while (e < w && row[e] == ' ') ++e;
  }
  std::memmove(row + c, row + e, static_cast<std::size_t>(w - e));
  std::memset(row + (w - (e - c)), ' ', static_cast<std::size_t>(e - c));
  buf.redraw_all();
  reflow_check(c);
}

}  // namespace editor
