// Turns what the terminal delivers (characters and curses key codes) into PC
// BIOS key codes, by the rows of the key table and these rules:
// - a printable character is typed (keys::typed); a character of 128 or more
//   typed in a UTF-8 locale becomes its code page 437 code (scan code 0), and
//   is dropped when the code page lacks it or the locale is not UTF-8;
// - ESC with nothing at once after it is Esc; ESC followed at once by a
//   letter or digit (or - =) is Alt with that key, by F1-F10 Alt-F1..F10;
// - ESC [ and ESC O start a sequence read to its final byte: a sequence of the
//   table gives its key, any other sequence (mouse reports the terminal's
//   library did not take included) is dropped whole, never typed as garbage.
// Only the first unit of a key is waited for; the unit after ESC is read
// with a reader that does not wait (ESC then a letter at once is Alt), the
// rest of a sequence with one that may wait a little (a sequence can arrive
// in pieces). A unit read ahead that belongs to the next key is kept and
// handed out first by take_pending.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

struct InputUnit {
  bool is_key = false;      // true: a curses key code; false: a character
  std::uint32_t value = 0;  // the key code, or the character (Unicode, or a byte)

  static InputUnit character(std::uint32_t c) { return {false, c}; }
  static InputUnit curses_key(int key) { return {true, static_cast<std::uint32_t>(key)}; }
};

class KeyDecoder {
 public:
  using Reader = std::function<std::optional<InputUnit>()>;

  // Reads the byte-sequence and control-character rows of the key table.
  KeyDecoder();

  // Curses key codes, filled by the terminal backend from the table's curses
  // and capability rows and from its define_key calls. The first mapping of a
  // key code wins.
  void map_curses_key(int curses_key, std::uint16_t code);
  std::optional<std::uint16_t> code_of_curses_key(int curses_key) const;

  void set_utf8(bool utf8) { utf8_ = utf8; }

  // The key that starts with `first`; nothing when the input is dropped.
  // `rest` reads the bytes of a sequence after ESC [ or ESC O (`next` when
  // not given).
  std::optional<std::uint16_t> decode(InputUnit first, const Reader& next, const Reader& rest = {});

  std::optional<InputUnit> take_pending();

  // Every key of a byte string (UTF-8 in a UTF-8 locale), as a terminal
  // without a key library would deliver it. Used by tests.
  std::vector<std::uint16_t> decode_bytes(std::string_view bytes);

 private:
  std::optional<std::uint16_t> decode_escape(const Reader& next, const Reader& rest);
  std::optional<std::uint16_t> decode_sequence(char introducer, const Reader& next);
  std::optional<std::uint16_t> decode_character(std::uint32_t c) const;

  std::map<std::string, std::uint16_t, std::less<>> sequences_;
  std::unordered_map<std::uint32_t, std::uint16_t> control_;  // single control characters
  std::unordered_map<int, std::uint16_t> curses_keys_;
  std::optional<InputUnit> pending_;
  bool utf8_ = true;
};

}  // namespace platform
