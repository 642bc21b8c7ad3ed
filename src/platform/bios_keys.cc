// PC BIOS key codes of typed characters on the US keyboard.
#include "platform/bios_keys.h"

#include <cctype>

namespace platform::keys {

namespace {
// Builds 16-bit key codes with the key's scan code in the high byte and the character, or 0 for
// Alt, in the low byte. typed, ctrl and alt get the scan code from scan_code_of, which searches
// the rows below for the unshifted or shifted character.
struct ScanRow {
  const char* characters;  // unshifted and shifted characters of one scan code
  std::uint8_t scan;
};

// Scan codes of the US keyboard's character keys.
constexpr ScanRow kScanRows[] = {
    {"1!", 0x02},  {"2@", 0x03}, {"3#", 0x04}, {"4$", 0x05}, {"5%", 0x06},  {"6^", 0x07},
    {"7&", 0x08},  {"8*", 0x09}, {"9(", 0x0A}, {"0)", 0x0B}, {"-_", 0x0C},  {"=+", 0x0D},
    {"qQ", 0x10},  {"wW", 0x11}, {"eE", 0x12}, {"rR", 0x13}, {"tT", 0x14},  {"yY", 0x15},
    {"uU", 0x16},  {"iI", 0x17}, {"oO", 0x18}, {"pP", 0x19}, {"[{", 0x1A},  {"]}", 0x1B},
    {"aA", 0x1E},  {"sS", 0x1F}, {"dD", 0x20}, {"fF", 0x21}, {"gG", 0x22},  {"hH", 0x23},
    {"jJ", 0x24},  {"kK", 0x25}, {"lL", 0x26}, {";:", 0x27}, {"'\"", 0x28}, {"`~", 0x29},
    {"\\|", 0x2B}, {"zZ", 0x2C}, {"xX", 0x2D}, {"cC", 0x2E}, {"vV", 0x2F},  {"bB", 0x30},
    {"nN", 0x31},  {"mM", 0x32}, {",<", 0x33}, {".>", 0x34}, {"/?", 0x35},  {"  ", 0x39},
};
}  // namespace

std::uint8_t scan_code_of(unsigned char c) {
  for (const ScanRow& row : kScanRows) {
    if (row.characters[0] == static_cast<char>(c) || row.characters[1] == static_cast<char>(c)) {
      return row.scan;
    }
  }
  // A character without a key gets scan code 0, so typed returns its bare character code.
  return 0;
}

std::uint16_t typed(unsigned char c) {
  switch (c) {
    // These four are not in the rows; without the switch, '\r' would give 0x000D instead of
    // 0x1C0D.
    case '\r': return Enter;
    case '\t': return Tab;
    case 0x08: return Backspace;
    case 0x1B: return Esc;
    default: break;
  }
  return static_cast<std::uint16_t>(scan_code_of(c) << 8 | c);
}

// Expects a letter, in either case: 'A' and 'a' both give 0x1E01.
std::uint16_t ctrl(char letter) {
  const unsigned char lower =
      static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(letter)));
  return static_cast<std::uint16_t>(scan_code_of(lower) << 8 | (lower - 'a' + 1));
}

std::uint16_t alt(char letter) {
  const unsigned char lower =
      static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(letter)));
  // '1' gives 0x7800 and '9' gives 0x8000; '0' follows at 0x8100, as on the keyboard's top row.
  if (lower >= '1' && lower <= '9') return static_cast<std::uint16_t>((0x78 + lower - '1') << 8);
  if (lower == '0') return 0x8100;
  if (lower == '-') return 0x8200;
  if (lower == '=') return 0x8300;
  return static_cast<std::uint16_t>(scan_code_of(lower) << 8);
}

}  // namespace platform::keys
