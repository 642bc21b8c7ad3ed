// The rows of the terminal key table: the xterm family's sequences (which
// tmux and most emulators send), the older variants of Home/End/F1-F4, the
// rxvt Ctrl sequences, the keypad in application mode, xterm
// modifyOtherKeys and tmux extended keys for Ctrl-Enter and Ctrl-Backspace,
// and the control characters.
#include "platform/key_table.h"

#include <curses.h>

#include <vector>

#include "platform/bios_keys.h"

namespace platform {

namespace {

std::vector<KeyRow> build_table() {
  using namespace keys;
  std::vector<KeyRow> rows;
  auto named = [&](std::string name, std::string bytes, int curses_key, std::string cap,
                   std::uint16_t code) {
    rows.push_back({std::move(name), std::move(bytes), curses_key, std::move(cap), code});
  };
  auto seq = [&](std::string bytes, std::uint16_t code) {
    rows.push_back({"", std::move(bytes), 0, "", code});
  };
  auto curses = [&](int curses_key, std::uint16_t code) {
    rows.push_back({"", "", curses_key, "", code});
  };

  // Cursor and editing keys.
  named("Up", "\x1b[A", KEY_UP, "", Up);
  named("Down", "\x1b[B", KEY_DOWN, "", Down);
  named("Right", "\x1b[C", KEY_RIGHT, "", Right);
  named("Left", "\x1b[D", KEY_LEFT, "", Left);
  seq("\x1bOA", Up);
  seq("\x1bOB", Down);
  seq("\x1bOC", Right);
  seq("\x1bOD", Left);
  named("Home", "\x1b[1~", KEY_HOME, "", Home);
  seq("\x1b[H", Home);
  seq("\x1bOH", Home);
  seq("\x1b[7~", Home);
  curses(KEY_FIND, Home);
  curses(KEY_A1, Home);
  named("End", "\x1b[4~", KEY_END, "", End);
  seq("\x1b[F", End);
  seq("\x1bOF", End);
  seq("\x1b[8~", End);
  curses(KEY_SELECT, End);
  curses(KEY_LL, End);
  curses(KEY_C1, End);
  named("PageUp", "\x1b[5~", KEY_PPAGE, "", PgUp);
  curses(KEY_A3, PgUp);
  named("PageDown", "\x1b[6~", KEY_NPAGE, "", PgDn);
  curses(KEY_C3, PgDn);
  named("IC", "\x1b[2~", KEY_IC, "", Ins);
  named("DC", "\x1b[3~", KEY_DC, "", Del);
  named("BTab", "\x1b[Z", KEY_BTAB, "", ShiftTab);
  curses(KEY_BACKSPACE, Backspace);
  curses(KEY_ENTER, Enter);

  // Ctrl with the cursor keys.
  named("C-Home", "\x1b[1;5H", 0, "kHOM5", CtrlHome);
  named("C-End", "\x1b[1;5F", 0, "kEND5", CtrlEnd);
  named("C-Left", "\x1b[1;5D", 0, "kLFT5", CtrlLeft);
  named("C-Right", "\x1b[1;5C", 0, "kRIT5", CtrlRight);
  named("C-PageUp", "\x1b[5;5~", 0, "kPRV5", CtrlPgUp);
  named("C-PageDown", "\x1b[6;5~", 0, "kNXT5", CtrlPgDn);
  seq("\x1b[7^", CtrlHome);
  seq("\x1b[8^", CtrlEnd);
  seq("\x1bOd", CtrlLeft);
  seq("\x1bOc", CtrlRight);
  seq("\x1b[5^", CtrlPgUp);
  seq("\x1b[6^", CtrlPgDn);

  // Function keys, plain and with Shift (2), Alt (3) and Ctrl (5) in the
  // xterm modifier notation.
  const char* const plain_fn[12] = {"\x1bOP",   "\x1bOQ",   "\x1bOR",   "\x1bOS",
                                    "\x1b[15~", "\x1b[17~", "\x1b[18~", "\x1b[19~",
                                    "\x1b[20~", "\x1b[21~", "\x1b[23~", "\x1b[24~"};
  for (int n = 1; n <= 12; ++n) {
    const std::uint16_t code = n == 11   ? F11
                               : n == 12 ? F12
                                         : static_cast<std::uint16_t>(F1 + ((n - 1) << 8));
    named("F" + std::to_string(n), plain_fn[n - 1], KEY_F(n), "", code);
  }
  for (int n = 1; n <= 4; ++n)
    seq("\x1b[1" + std::to_string(n) + "~", static_cast<std::uint16_t>(F1 + ((n - 1) << 8)));
  struct Modifier {
    const char* prefix;
    char digit;
    std::uint16_t (*code)(int);
  };
  const Modifier modifiers[] = {{"S-", '2', shift_f}, {"M-", '3', alt_f}, {"C-", '5', ctrl_f}};
  for (const Modifier& m : modifiers) {
    for (int n = 1; n <= 10; ++n) {
      std::string bytes;
      if (n <= 4) {
        bytes = std::string("\x1b[1;") + m.digit + static_cast<char>('P' + n - 1);
      } else {
        const std::string base = plain_fn[n - 1];  // "\x1b[NN~"
        bytes = base.substr(0, base.size() - 1) + ";" + m.digit + "~";
      }
      named(m.prefix + ("F" + std::to_string(n)), bytes, 0, "", m.code(n));
    }
  }

  // The keypad in application mode.
  named("KP+", "\x1bOk", 0, "", GreyPlus);
  named("KP-", "\x1bOm", 0, "", GreyMinus);
  named("KP*", "\x1bOj", 0, "", GreyStar);
  named("KP/", "\x1bOo", 0, "", typed('/'));
  named("KPEnter", "\x1bOM", 0, "", Enter);

  // Keys a terminal tells apart only with its extended key reports.
  seq("\x1b[27;5;13~", CtrlEnter);
  seq("\x1b[13;5u", CtrlEnter);
  seq("\x1b[27;5;127~", CtrlBackspace);
  seq("\x1b[127;5u", CtrlBackspace);
  // Alt-Backspace stands in for Ctrl-Backspace, which terminals send as Ctrl-H.
  named("M-BSpace", "\x1b\x7f", 0, "", CtrlBackspace);
  seq("\x1b\x08", CtrlBackspace);

  // Control characters. Ctrl-H is Backspace on terminals; Ctrl-J (line feed)
  // stands in for Ctrl-Enter.
  named("C-Space", std::string(1, '\0'), 0, "", Ctrl2);
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    const std::string bytes(1, static_cast<char>(letter - 'a' + 1));
    switch (letter) {
      case 'h': named("C-h", bytes, 0, "", Backspace); break;
      case 'i': named("Tab", bytes, 0, "", Tab); break;
      case 'j': named("C-j", bytes, 0, "", CtrlEnter); break;
      case 'm': named("Enter", bytes, 0, "", Enter); break;
      // Ctrl-C is the terminal's interrupt character: it arrives as SIGINT
      // (Ctrl-Break), so it has no name to press here.
      case 'c': seq(bytes, ctrl(letter)); break;
      default: named(std::string("C-") + letter, bytes, 0, "", ctrl(letter)); break;
    }
  }
  named("Escape", "\x1b", 0, "", Esc);
  named("C-\\", "\x1c", 0, "", CtrlBackslash);
  named("C-]", "\x1d", 0, "", CtrlRightBracket);
  named("C-^", "\x1e", 0, "", Ctrl6);
  named("C-_", "\x1f", 0, "", CtrlMinus);
  named("BSpace", "\x7f", 0, "", Backspace);
  return rows;
}

}  // namespace

std::span<const KeyRow> key_table() {
  static const std::vector<KeyRow> table = build_table();
  return table;
}

}  // namespace platform
