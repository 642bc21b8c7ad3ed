// Reading and writing one editor key entry.
#include "records/editor_key_entry.h"

#include <cstdio>

namespace records {

namespace {

// Turns key codes into four hexadecimal digits and back. hex_digit answers -1 for any other
// character, and that ends the decoding.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::uint16_t editor_key_decode(std::string_view entry) {
  std::uint32_t value = 0;
  for (char c : entry.substr(0, kEditorKeyEntrySize)) {
    const int digit = hex_digit(c);
    if (digit < 0) break;
    // The mask drops the oldest digit: "12345" gives 0x1234, then 0x2345.
    value = ((value << 4) | static_cast<std::uint32_t>(digit)) & 0xFFFF;
  }
  return static_cast<std::uint16_t>(value);
}

EditorKeyEntryBytes editor_key_encode(std::uint16_t code) {
  // A 16-bit code has at most four digits and shorter ones are zero-padded, so text[0] to text[3]
  // are always digits.
  char text[8];
  std::snprintf(text, sizeof text, "%04x", static_cast<unsigned>(code));
  return {text[0], text[1], text[2], text[3], '\0'};
}

}  // namespace records
