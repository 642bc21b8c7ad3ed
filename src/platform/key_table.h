// The terminal keys the backend understands: one row per way a key reaches
// the program (a byte sequence a terminal sends, a curses key code, or an
// extended terminfo capability naming the key), with the PC BIOS code it
// stands for. The decoder, the terminal set-up (define_key for sequences the
// terminfo entry lacks) and the end-to-end tests all read this one table.
//
// Rows with a name are the keys a user presses, named as tmux names them
// ("C-Home", "S-F1", "KP+"); the other rows are further ways terminals send
// the same keys. Printable characters and Alt+letter/digit (ESC prefix) are
// rules of the decoder, not rows.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform {

struct KeyRow {
  std::string name;        // tmux key name of the key, "" for a further row
  std::string bytes;       // the bytes a terminal sends, "" when none is fixed
  int curses_key = 0;      // the curses KEY_* code, 0 when none
  std::string capability;  // extended terminfo capability ("kHOM5"), "" when none
  std::uint16_t code = 0;  // the PC BIOS code
};

std::span<const KeyRow> key_table();

}  // namespace platform
