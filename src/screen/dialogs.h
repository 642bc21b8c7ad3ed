// Small dialogs and input helpers of the window kit: error and message
// windows, yes/no and letter answers, a line of text, a pick list.
//
// The input helpers read at the active window's text cursor (the screen
// cursor when no window is open), echo in the window's text attribute, and
// take their keys from the key reader (so type-ahead, hot keys and the idle
// handler work as everywhere). ESC ends them with -1 while ESC is allowed
// (kbd_esc_allowed).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The rectangle, border and colours of a window, as win_open takes them.
struct WinFrame {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  int border_type = 0;
  int border_attr = 0x07;
  int attr = 0x07;
};

// Shows the text in a window titled "[ Error ]" until a key is pressed; the
// screen is as before afterwards. Lines are separated by '\n'.
void win_error(std::string_view text);
// Shows the text in a window in attr until a key; returns the key.
int win_message(std::string_view text, int attr = 0x70);
// "Sorry, there is no note for this date." in its red window in the middle
// of the screen until a key is pressed.
void win_no_note();

// Y or N (either case); ENTER gives the default ('Y' or 'N'). The answer is
// echoed at the cursor. Returns 1 yes, 0 no, -1 ESC.
int win_get_yes_no(int default_answer);
// One of the letters in `allowed` (either case); ENTER gives the default
// when it is non-zero. Returns the letter as it stands in `allowed`, -1 on
// ESC.
int win_get_choice(std::string_view allowed, int default_letter);
// Reads up to n characters at the cursor: printable characters, Backspace,
// ENTER ends. Returns the length read (the buffer then holds it, zero
// terminated), -1 on ESC (the buffer is then empty). buffer has room for
// n + 1 bytes.
int con_get_string(char* buffer, int n);
int con_get_string(std::string& out, int n);

// A window listing the strings, one a row, with a bar on the initial index;
// Up/Down (and Home/End, PgUp/PgDn) move it, the first letter of an entry
// jumps to it, ENTER or a left click chooses, ESC or the right button gives
// -1. The list scrolls when it is longer than the window. Returns the index.
int win_pick(const WinFrame& frame, const std::vector<std::string>& items, int initial,
             std::string_view title = {}, int bar_attr = -1);
