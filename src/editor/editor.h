// The full-screen note editor: editor_run edits a caller's text area in place
// in an EditWindow, until the user leaves.
//
// The editor knows nothing of the application above it: the caller hands in
// the key table, the colours and the automatic-format setting, and fills the
// hooks through which the editor reaches the title lines, the clock, the help
// system, the alarm dialog and the extended-character picker. A hook left
// empty does nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "editor/edit_buffer.h"
#include "editor/edit_window.h"
#include "editor/editor_keys.h"

struct EditorHooks {
  std::function<void()> title_banner_draw;  // product title; help text of row 1 blanked
  std::function<void()> title_lines_draw;   // both title lines back, on leaving
  std::function<void()> clock_show;         // while waiting for a key
  std::function<void()> help_suspend;       // remove the help definition (F1 reaches the editor)
  std::function<void()> help_restore;       // define help again as at start-up, category 1
  // The set-alarm command, given the grid's text and the cursor's position
  // in it (the time may begin before the cursor).
  std::function<void(std::string_view text, std::size_t position)> alarm_from_line;
  // The extended-character picker: the chosen character, 0 for none.
  std::function<int()> extended_char_pick;
  // True when the editor is to be left at once, as by its leave key (the
  // program is being ended and the text must be saved first). Asked before
  // and after every key.
  std::function<bool()> leave_requested;
};

struct EditorSession {
  // Given by the caller.
  EditorKeyTable keys = editor_keys_default();
  std::uint8_t marked_colour = 0x70;  // editor_hilite_bg * 16 + editor_hilite_fg
  std::uint8_t header_colour = 0x30;  // header_bg * 16 + header_fg (title lines)
  BlockMarks marks;                   // both 0 for a note; the hit row for the find viewer
  bool view_only = false;
  EditorHooks hooks;

  // Read and changed by the run: 'Y' on, 'N' or a blank off.
  char auto_paragraph = 'N';

  // Results.
  bool changed = false;
  bool abort_find = false;
};

// Runs the editor on the window (made and shown by the caller) over the text
// area (its capacity is text.size(); the grid is the whole rows of the
// window's inside width that fit).
void editor_run(EditWindow* window, std::span<char> text, EditorSession& session);

// The texts of the automatic-format state, shown at row 1, column 20 of the
// month screen's window.
inline constexpr std::string_view kAutoFormatOnText = "Automatic Paragraph Format is ON ";
inline constexpr std::string_view kAutoFormatOffText = "Automatic Paragraph Format is OFF";
