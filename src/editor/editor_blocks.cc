// Block commands (marks, move, copy, delete, unmark) and erasing the grid.
// Blocks are whole rows between the 1-based marks. A copy that would push
// text past the grid's end is refused with " End of Buffer "; a move first
// removes its block, which leaves room for it at the grid's end.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "editor/editor_state.h"
#include "platform/console.h"

namespace editor {

void beep() {
  if (platform::console_attached()) platform::console().beep();
}

void EditorState::begin_block() {
  buf.marks.start = buf.row_number();
  if (buf.marks.start > buf.marks.end) buf.marks.end = buf.rows;
  buf.redraw_all();
}

void EditorState::end_block() {
  buf.marks.end = buf.row_number();
  if (buf.marks.end < buf.marks.start) buf.marks.start = 1;
  buf.redraw_all();
}

void EditorState::unmark_block() {
  buf.marks = {};
  buf.redraw_all();
}

void EditorState::delete_block() {
  session.changed = true;
  if (!buf.marks.both()) {
    beep();
    return;
  }
  const int count = buf.marks.end - buf.marks.start + 1;
  if (count > 0) buf.remove_rows(buf.marks.start - 1, count);
  buf.marks = {};
  buf.redraw_all();
}

void EditorState::move_block() { copy_or_move(true); }
void EditorState::copy_block() { copy_or_move(false); }

void EditorState::copy_or_move(bool move) {
  session.changed = true;
  if (!buf.marks.both()) {
    beep();
    return;
  }
  const int n = buf.row_number();
  const int first = buf.marks.start;
  const int last = std::min(buf.marks.end, buf.rows);
  if (first <= n && n <= last) {
    ewin_error(kBlockIntoItselfMessage);
    return;
  }
  const int count = last - first + 1;
  if (count <= 0) return;
  const std::size_t w = static_cast<std::size_t>(buf.width);
  std::string aside;
  try {
    aside.assign(buf.row(first - 1), static_cast<std::size_t>(count) * w);
  } catch (const std::bad_alloc&) {
    return;
  }
  int at = buf.text_row();
  if (move) {
    buf.remove_rows(first - 1, count);
    if (n > last) at -= count;
  }
  if (at + count <= buf.rows) {
    if (!buf.insert_rows(at, count)) {
      ewin_error(kEndOfBufferMessage);
      return;
    }
    std::memcpy(buf.row(at), aside.data(), aside.size());
  }
  buf.marks = {};
  buf.redraw_all();
}

void EditorState::erase_buffer() {
  buf.blank_rows(0, buf.rows);
  buf.top = 0;
  buf.screen_row = 0;
  buf.col = 0;
  buf.marks = {};
  buf.redraw_all();
}

}  // namespace editor
