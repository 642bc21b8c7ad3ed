// The bracket notation in which printer setup strings are shown and typed.
//
// Text to bytes: "<ESC>" in any case is the byte 27; "<" followed by one or
// more decimal digits and ">" is the byte of that value (its low 8 bits, so
// "<300>" is 44); every other character stands for itself ("<ABC>" is five
// bytes). A byte 0 ends the string there.
// Bytes to text: 27 as "<ESC>", 32 to 122 as the character, every other
// value as "<" decimal value ">".
#pragma once

#include <string>
#include <string_view>

// The text of a setup string (its bytes up to a terminator, if any).
std::string setup_string_to_text(std::string_view bytes);

// The bytes the text stands for, up to the first 0 it produces.
std::string setup_text_to_string(std::string_view text);
