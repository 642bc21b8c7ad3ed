// editor_run: the editor's key loop. Each turn places the hardware cursor,
// types a pending Tab blank or waits for a key (running the clock and
// following the mouse meanwhile), closes the error window and gives the key
// to the first command of the table that matches it. Configurable commands
// match the full key code from the key table; fixed ones match the command
// character (the character code, or 128 + scan code when that is 0). A key
// whose character code is 128 or more is typed at once.
#include <algorithm>
#include <array>
#include <string_view>

#include "editor/editor_state.h"
#include "screen/cursor.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

namespace editor {

// The buffer's size is taken from the window here, so the window has to be valid and have a
// positive inside before an EditorState is built; editor_run checks that first.
EditorState::EditorState(EditWindow* w, std::span<char> text, EditorSession& s)
    : window(w), buf(text, w->inside_width(), w->inside_height()), session(s) {
  buf.window = w;
}

namespace {

// What a command does in the find viewer (view-only mode).
enum class InView : std::uint8_t { Acts, Ignored, Leaves };
// What the loop does after a command.
enum class Next : std::uint8_t { Stay, Leave, EndNow };

// Command character of a fixed key with character code 0.
constexpr int extended(int scan) { return 128 + scan; }

// Cannot be 0, because 0 is the index of EditorKey::ExtendedChar.
constexpr int kNone = -1;

constexpr std::uint16_t kCursorInsert = 0x0106;
constexpr std::uint16_t kCursorNormal = 0x0607;

// One row of the key table. A configurable row is matched by its full key code and its ch1 and ch2
// are not looked at. A 0 in ch1 matches nothing, since the loop's command character is at least 1.
struct Command {
  int configurable;  // EditorKey index, or kNone for a fixed key
  int ch1;           // fixed command characters (0: none)
  int ch2;
  InView in_view;
  Next (*act)(EditorState& st, int ch);
};

// Hooks are optional; an empty one is skipped, as calling it would throw.
void call(const std::function<void()>& hook) {
  if (hook) hook();
}

void show_auto_format(const EditorSession& session, std::string_view text) {
  win_print_at(1, 20, session.header_colour, text);
}

// Has the signature of a table action, so it serves as the Leave command and is also called
// directly when the loop ends for the right button or a leave request. The title lines are left to
// the caller.
Next leave(EditorState&, int) {
  mouse_hide();
  return Next::Leave;
}

// The first matching row takes the key, so the order decides when a configured key equals another
// row's key. The typing row must stay last, because matches() knows it by its position, and the
// array size must equal the number of rows: a spare, empty row would take over that last place.
const std::array<Command, 36> kCommands = {{
    {static_cast<int>(EditorKey::ExtendedChar), 0, 0, InView::Acts,
     [](EditorState& st, int) {
       if (st.session.hooks.extended_char_pick) {
         const int c = st.session.hooks.extended_char_pick();
         // The picker answers 0 when there is nothing to type.
         if (c != 0) st.type_char(static_cast<char>(c));
       }
       return Next::Stay;
     }},
    {static_cast<int>(EditorKey::AutoFormat), 0, 0, InView::Acts,
     [](EditorState& st, int) {
       // A reference into the session, so the setting outlives this run. Both 'N' and a blank
       // count as off; any other value is switched to 'N'.
       char& setting = st.session.auto_paragraph;
       if (setting == 'N' || setting == ' ') {
         setting = 'Y';
         show_auto_format(st.session, kAutoFormatOnText);
       } else {
         setting = 'N';
         show_auto_format(st.session, kAutoFormatOffText);
       }
       return Next::Stay;
     }},
    {static_cast<int>(EditorKey::SetAlarm), 0, 0, InView::Acts,
     [](EditorState& st, int) {
       if (st.session.hooks.alarm_from_line) {
         st.session.hooks.alarm_from_line(std::string_view(st.buf.start, st.buf.limit()),
                                          st.buf.pos());
       }
       return Next::Stay;
     }},
    {kNone, 13, 0, InView::Ignored,
     [](EditorState& st, int) {
       st.session.changed = true;
       st.new_line();
       return Next::Stay;
     }},
    {kNone, extended(0x50), 0, InView::Acts, [](EditorState& st, int) { st.buf.cursor_down(); return Next::Stay; }},
    {kNone, extended(0x49), 0, InView::Acts, [](EditorState& st, int) { st.page_up(); return Next::Stay; }},
    {kNone, extended(0x51), 0, InView::Acts, [](EditorState& st, int) { st.page_down(); return Next::Stay; }},
    {kNone, 9, 0, InView::Ignored, [](EditorState& st, int) { st.tab(); return Next::Stay; }},
    {kNone, extended(0x0F), 0, InView::Leaves, [](EditorState& st, int) { st.back_tab(); return Next::Stay; }},
    {kNone, extended(0x74), 0, InView::Ignored, [](EditorState& st, int) { st.word_right(); return Next::Stay; }},
    {kNone, extended(0x73), 0, InView::Ignored, [](EditorState& st, int) { st.word_left(); return Next::Stay; }},
    {kNone, 2, 0, InView::Acts, [](EditorState& st, int) { st.buf.screen_row = st.buf.visible - 1; return Next::Stay; }},
    {kNone, 20, 0, InView::Acts, [](EditorState& st, int) { st.buf.screen_row = 0; return Next::Stay; }},
    {static_cast<int>(EditorKey::BeginningOfFile), 0, 0, InView::Acts,
     [](EditorState& st, int) { st.beginning_of_file(); return Next::Stay; }},
    {kNone, extended(0x47), 0, InView::Acts, [](EditorState& st, int) { st.buf.col = 0; return Next::Stay; }},
    {static_cast<int>(EditorKey::EndOfFile), 0, 0, InView::Acts, [](EditorState& st, int) { st.end_of_file(); return Next::Stay; }},
    {kNone, extended(0x4F), 0, InView::Acts, [](EditorState& st, int) { st.end_of_line(); return Next::Stay; }},
    {kNone, extended(0x48), 0, InView::Acts, [](EditorState& st, int) { st.buf.cursor_up(); return Next::Stay; }},
    {static_cast<int>(EditorKey::AbortFind), 0, 0, InView::Acts,
     [](EditorState& st, int ch) {
       // Left set in the session, where the caller can tell this exit from an ordinary one.
       st.session.abort_find = true;
       return leave(st, ch);
     }},
    {static_cast<int>(EditorKey::Leave), 0, 0, InView::Acts, leave},
    {kNone, 8, extended(0x4B), InView::Leaves,
     [](EditorState& st, int ch) {
       EditBuffer& b = st.buf;
       // With nothing to the left, Backspace or Left on the first cell ends the editor, and by
       // EndNow, which skips the redrawing of the title lines.
       if (b.on_first_cell()) return Next::EndNow;
       // Noted before the move, as cursor_left changes the column. Going back from column 0 lands
       // in the row above, where the cursor is then put at the end of that row's text instead of
       // its last cell.
       const bool wrapped = b.col == 0;
       b.cursor_left();
       if (wrapped) b.col = b.end_of_line(b.text_row());
       // Left arrow arrives as 128 + 0x4B = 203 and just moves; Backspace, 8, also deletes the
       // character now under the cursor.
       if (ch == 8) {
         st.session.changed = true;
         st.delete_char();
       }
       return Next::Stay;
     }},
    {kNone, extended(0x53), 0, InView::Leaves, [](EditorState& st, int) { st.delete_char(); return Next::Stay; }},
    {static_cast<int>(EditorKey::DeleteLine), 0, 0, InView::Leaves, [](EditorState& st, int) { st.delete_line(); return Next::Stay; }},
    {static_cast<int>(EditorKey::DeleteWord), 0, 0, InView::Ignored, [](EditorState& st, int) { st.delete_word(); return Next::Stay; }},
    {kNone, extended(0x52), 0, InView::Leaves,
     [](EditorState& st, int) {
       st.insert = !st.insert;
       bios_cursor_shape(st.insert ? kCursorInsert : kCursorNormal);
       return Next::Stay;
     }},
    {kNone, extended(0x3B), 0, InView::Acts, [](EditorState& st, int) { help_screen(st.session); return Next::Stay; }},
    {static_cast<int>(EditorKey::EraseBuffer), 0, 0, InView::Ignored,
     [](EditorState& st, int) {
       st.session.changed = true;
       if (erase_confirmed()) st.erase_buffer();
       return Next::Stay;
     }},
    {static_cast<int>(EditorKey::FormatParagraph), 0, 0, InView::Leaves,
     [](EditorState& st, int) {
       st.session.changed = true;
       // Raised for this one call and lowered again, so that later formatting is not taken as
       // forced.
       st.forced_format = true;
       paragraph_format(st, st.buf.col, st.buf.screen_row);
       st.forced_format = false;
       return Next::Stay;
     }},
    {static_cast<int>(EditorKey::BeginBlock), 0, 0, InView::Leaves, [](EditorState& st, int) { st.begin_block(); return Next::Stay; }},
    {static_cast<int>(EditorKey::EndBlock), 0, 0, InView::Leaves, [](EditorState& st, int) { st.end_block(); return Next::Stay; }},
    {static_cast<int>(EditorKey::MoveBlock), 0, 0, InView::Leaves, [](EditorState& st, int) { st.move_block(); return Next::Stay; }},
    {static_cast<int>(EditorKey::CopyBlock), 0, 0, InView::Leaves, [](EditorState& st, int) { st.copy_block(); return Next::Stay; }},
    {static_cast<int>(EditorKey::DeleteBlock), 0, 0, InView::Leaves, [](EditorState& st, int) { st.delete_block(); return Next::Stay; }},
    {static_cast<int>(EditorKey::UnmarkBlock), 0, 0, InView::Leaves, [](EditorState& st, int) { st.unmark_block(); return Next::Stay; }},
    {kNone, extended(0x4D), 0, InView::Ignored, [](EditorState& st, int) { st.buf.cursor_right(); return Next::Stay; }},
    // Typing: characters 32-126, matched below.
    {kNone, 0, 0, InView::Ignored, [](EditorState& st, int ch) { st.type_char(static_cast<char>(ch)); return Next::Stay; }},
}};

// Decides whether a row takes a key, given both as the full code and as the command character. For
// Ctrl-F, code 0x2106, a configurable row compares 0x2106 while a fixed row sees just 6.
bool matches(const Command& command, std::size_t index, int key, int ch,
             const std::array<std::uint16_t, kEditorKeyCount>& codes) {
  if (index + 1 == kCommands.size()) return ch >= 32 && ch <= 126;
  if (command.configurable != kNone)
    return key == codes[static_cast<std::size_t>(command.configurable)];
  return ch == command.ch1 || (command.ch2 != 0 && ch == command.ch2);
}

// Block marking by dragging with the left button.
void follow_mouse(EditorState& st) {
  // Runs repeatedly while the editor waits for a key; st.dragging and st.drag_row carry the drag
  // from one call to the next.
  const MouseStatus mouse = mouse_status();
  if (st.session.view_only) return;
  EditBuffer& b = st.buf;
  if (!mouse.left_down) {
    st.dragging = false;
    return;
  }
  // The first call with the button down starts a new block of one row, replacing the old marks.
  // The window's top border is taken off: with the window at row 4, mouse row 7 is text row 2. The
  // clamp keeps a press outside the window on a visible row.
  if (!st.dragging) {
    st.dragging = true;
    st.drag_row = mouse.row;
    b.screen_row = std::clamp(mouse.row - (st.window->row + 1), 0, b.visible - 1);
    b.marks.start = b.marks.end = b.row_number();
    b.redraw_all();
    return;
  }
  // The mouse may have jumped several rows since the last call. The cursor follows one row at a
  // time, so it goes through the same moves as the arrow keys, and the block's end is updated
  // after each.
  while (st.drag_row != mouse.row) {
    if (mouse.row > st.drag_row) {
      ++st.drag_row;
      b.cursor_down();
    } else {
      --st.drag_row;
      b.cursor_up();
    }
    b.marks.end = b.row_number();
    if (b.marks.end < b.marks.start) b.marks.start = 1;
    b.redraw_all();
  }
}

// What wait_key answers when the editor is to be left at once.
constexpr int kLeaveNow = -100;

bool leave_requested(const EditorState& st) {
  return st.session.hooks.leave_requested && st.session.hooks.leave_requested();
}

// Waits for the next key, running the clock and following the mouse while
// none is there (the key reader sleeps until input or the clock's next
// second). The mouse buttons' releases arrive as the kit's codes -2 (left)
// and -1 (right); kLeaveNow when the editor is to be left at once.
int wait_key(EditorState& st) {
  // Read once per wait, before the idle callback is made, so the callback need not ask again on
  // each round.
  const bool mouse_on = mouse_support_level() != kMouseKeysOnly;
  // Asked before waiting, so that a request already made does not sit until a key is pressed, and
  // again afterwards, because one may come up during the wait; in that case the key is dropped.
  if (leave_requested(st)) return kLeaveNow;
  const int key = kbd_get_with([&] {
    call(st.session.hooks.clock_show);
    if (mouse_on) follow_mouse(st);
  });
  return leave_requested(st) ? kLeaveNow : key;
}

}  // namespace

}  // namespace editor

void editor_run(EditWindow* window, std::span<char> text, EditorSession& session) {
  using namespace editor;
  // These checks come before EditorState, which reads the window's size, and before any hook runs,
  // so a refused call leaves the session as it was.
  if (!ewin_on_stack(window) || window->inside_width() <= 0 || window->inside_height() <= 0) return;
  EditorState st(window, text, session);
  EditBuffer& b = st.buf;
  // Still ahead of help_suspend, so this return owes no help_restore.
  if (b.rows < 1) return;

  call(session.hooks.title_banner_draw);
  call(session.hooks.help_suspend);
  show_auto_format(session, st.auto_format_on() ? "Automatic Paragraph Format is ON"
                                                : "Automatic Paragraph Format is OFF");

  b.marks = session.marks;
  b.marked_colour = session.marked_colour;
  b.redraw_all();
  if (b.marks.start != 0) {
    // Moving 8 rows past the block's start and then back brings the rows below it into view. With
    // start 5 the cursor goes 13 down and 9 up, to row index 4, which has row number 5.
    for (int i = 0; i < b.marks.start + 8; ++i) b.cursor_down();
    for (int i = 0; i < 9; ++i) b.cursor_up();
    // Near the grid's end the moves above stop short of the marked row.
    if (b.row_number() != b.marks.start) b.cursor_to_row(b.marks.start - 1);
  }
  cur_show();
  mouse_show();
  mouse_clear();
  // Cleared once the set-up is done, so that on return it tells of edits made in this run.
  session.changed = false;
  b.compute_end_of_text();

  // The key table is decoded once. A change to session.keys while the editor runs takes effect at
  // the next call.
  std::array<std::uint16_t, kEditorKeyCount> codes{};
  for (int i = 0; i < kEditorKeyCount; ++i)
    codes[static_cast<std::size_t>(i)] = editor_key_code(session.keys, static_cast<EditorKey>(i));

  for (;;) {
    // The added 1s step over the window's border to its first inside cell.
    bios_cursor_goto(window->column + b.col + 1, window->row + b.screen_row + 1);
    // One blank is typed per turn, and no key is read until none are left, so keys pressed
    // meanwhile cannot land between the blanks.
    if (st.pending_blanks > 0) {
      --st.pending_blanks;
      st.type_char(' ');
      b.compute_end_of_text();
      continue;
    }
    const int key = wait_key(st);
    // The negative answers have to be sorted out before the mask below: -100 & 0xFFFF would be
    // 0xFF9C and pass for a key.
    if (key == kLeaveNow) {
      ewin_error_close();
      leave(st, 0);
      call(session.hooks.title_lines_draw);
      break;
    }
    if (key == kKeyMouseRight) {
      ewin_error_close();
      leave(st, 0);
      call(session.hooks.title_lines_draw);
      break;
    }
    // Releasing the left button ends the drag, so the next press starts a new block. An open error
    // window stays, since this is not a key.
    if (key == kKeyMouseLeft) {
      st.dragging = false;
      continue;
    }
    const int code = key & 0xFFFF;
    const int character = code & 0xFF;
    // Keys without a character are moved above 127: Page Up, 0x4900, becomes 128 + 0x49 = 201, the
    // value that extended(0x49) puts in the table.
    const int ch = character != 0 ? character : 128 + (code >> 8);
    ewin_error_close();
    // Has to come before the table search. Character 201 would otherwise be taken for Page Up;
    // with such characters typed here, a ch of 128 or more in the table search comes from a scan
    // code.
    if (character >= 128) {
      st.type_char(static_cast<char>(character));
      b.compute_end_of_text();
      continue;
    }
    Next next = Next::Stay;
    // A key that no row matches falls through with next still Stay and does nothing.
    for (std::size_t i = 0; i < kCommands.size(); ++i) {
      const Command& command = kCommands[i];
      if (!matches(command, i, code, ch, codes)) continue;
      // In the find viewer the key is used up here without acting, and later rows are not tried.
      if (session.view_only && command.in_view == InView::Ignored) break;
      // Ends the viewer without running the command, so the text is not touched.
      if (session.view_only && command.in_view == InView::Leaves) {
        next = Next::EndNow;
        break;
      }
      next = command.act(st, ch);
      break;
    }
    // Commands may have changed the text, and moves such as word_right and end_of_file rely on
    // buf.end being current.
    b.compute_end_of_text();
    if (next == Next::Leave) {
      call(session.hooks.title_lines_draw);
      break;
    }
    if (next == Next::EndNow) break;
  }

  // Every way out of the loop comes through here, which pairs with help_suspend above and undoes
  // the cursor shape that Insert may have set.
  call(session.hooks.help_restore);
  st.insert = false;
  bios_cursor_shape(kCursorNormal);
}
