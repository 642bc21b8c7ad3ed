// Code page 437, the PC's character set, as the terminal shows it: every one
// of the 256 codes has a Unicode character (the control range 0x01-0x1F and
// 0x7F show their PC glyphs; 0x00 shows blank), and a fallback for terminals
// without a UTF-8 locale: a letter of the terminal's line-drawing set (the
// curses ACS letter) or a near ASCII character.
//
// Invariants: codes 1-255 map to 255 distinct Unicode characters, each one
// column wide; unicode_to_cp437 inverts that map.
#pragma once

#include <cstdint>
#include <optional>

namespace platform {

char32_t cp437_to_unicode(std::uint8_t code);

// The code page 437 code of a Unicode character, if the code page has it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

struct Cp437Fallback {
  bool line_drawing;  // true: `character` is an ACS letter (e.g. 'q' for a horizontal line)
  char character;     // else a printable ASCII character
};

Cp437Fallback cp437_fallback(std::uint8_t code);

}  // namespace platform
