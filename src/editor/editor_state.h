// The state of one editor run and the editing operations on it. editor_run
// (editor_run.cc) reads the keys and calls these; the operations work on the
// buffer in place and draw what they change.
//
// Invariants: the buffer's cursor and view stay inside the grid; after every
// operation the end of text is recomputed by the loop; no operation pushes
// text past the grid's end (an insertion that would is refused with
// " End of Buffer ").
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "editor/edit_buffer.h"
#include "editor/editor.h"

namespace editor {

inline constexpr std::string_view kEndOfBufferMessage = " End of Buffer ";
inline constexpr std::string_view kBlockIntoItselfMessage = "Can't move/copy a block into itself";

struct EditorState {
  EditorState(EditWindow* window, std::span<char> text, EditorSession& session);

  EditWindow* window;
  EditBuffer buf;
  EditorSession& session;
  bool insert = false;
  bool forced_format = false;
  int pending_blanks = 0;
  bool dragging = false;
  int drag_row = 0;  // screen row where the drag stands

  bool auto_format_on() const {
    return session.auto_paragraph != 'N' && session.auto_paragraph != ' ';
  }
  int last_col() const { return buf.width - 1; }

  // Typing and line structure (editor_typing.cc).
  void type_char(char c);
  void new_line();
  void tab();
  void back_tab();
  void reflow_check(int column);
  void delete_char();
  void delete_line();
  void delete_word();

  // Moves (editor_moves.cc).
  void word_right();
  void word_left();
  void page_up();
  void page_down();
  void beginning_of_file();
  void end_of_file();
  void end_of_line();

  // Blocks and erase (editor_blocks.cc).
  void begin_block();
  void end_block();
  void move_block();
  void copy_block();
  void delete_block();
  void unmark_block();
  void erase_buffer();  // after the user said yes

 private:
  // Splits the cursor's row at `split_col` as New line does in insert mode;
  // false (nothing changed) when the row cannot be inserted.
  bool split_row(int split_col);
  bool wrap(int typed_col);
  void copy_or_move(bool move);
};

void beep();

// The help screen, until a key; the erase question, true on 'y'.
void help_screen(const EditorSession& session);
bool erase_confirmed();

}  // namespace editor

// Re-flows the paragraph (or the marked block) from the cursor's row, keeping
// the characters before `column` on the first row. Does nothing unless the
// automatic format is on or forced.
void paragraph_format(editor::EditorState& state, int column, int screen_row);
