// The key decoder: table lookups and the ESC-prefix and sequence rules.
#include "platform/key_decoder.h"

#include "platform/bios_keys.h"
#include "platform/cp437.h"
#include "platform/key_table.h"
#include "platform/os/utf8.h"

namespace platform {

namespace {

constexpr std::uint32_t kEsc = 0x1B;

bool is_alt_key(std::uint32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '=';
}

// The number 1-10 of a plain function key code, 0 for any other code.
int function_key_number(std::uint16_t code) {
  const int scan = code >> 8;
  if ((code & 0xFF) == 0 && scan >= (keys::F1 >> 8) && scan <= (keys::F10 >> 8))
    return scan - (keys::F1 >> 8) + 1;
  return 0;
}

// Only ASCII characters can continue an escape sequence.
bool ascii_unit(const std::optional<InputUnit>& unit) {
  return unit && !unit->is_key && unit->value < 0x80;
}

}  // namespace

KeyDecoder::KeyDecoder() {
  for (const KeyRow& row : key_table()) {
    if (row.bytes.size() == 1) {
      control_.emplace(static_cast<unsigned char>(row.bytes[0]), row.code);
    } else if (row.bytes.size() > 1) {
      sequences_.emplace(row.bytes, row.code);
    }
  }
}

void KeyDecoder::map_curses_key(int curses_key, std::uint16_t code) {
  curses_keys_.emplace(curses_key, code);
}

std::optional<std::uint16_t> KeyDecoder::code_of_curses_key(int curses_key) const {
  const auto found = curses_keys_.find(curses_key);
  if (found == curses_keys_.end()) return std::nullopt;
  return found->second;
}

std::optional<InputUnit> KeyDecoder::take_pending() {
  std::optional<InputUnit> unit = pending_;
  pending_.reset();
  return unit;
}

std::optional<std::uint16_t> KeyDecoder::decode(InputUnit first, const Reader& next,
                                                const Reader& rest) {
  if (first.is_key) return code_of_curses_key(static_cast<int>(first.value));
  if (first.value == kEsc) return decode_escape(next, rest ? rest : next);
  return decode_character(first.value);
}

std::optional<std::uint16_t> KeyDecoder::decode_character(std::uint32_t c) const {
  if (c < 0x20 || c == 0x7F) {
    const auto found = control_.find(c);
    if (found == control_.end()) return std::nullopt;
    return found->second;
  }
  if (c < 0x7F) return keys::typed(static_cast<unsigned char>(c));
  if (!utf8_) return std::nullopt;
  const std::optional<std::uint8_t> code = unicode_to_cp437(static_cast<char32_t>(c));
  if (!code || *code < 0x80) return std::nullopt;
  return *code;
}

std::optional<std::uint16_t> KeyDecoder::decode_escape(const Reader& next, const Reader& rest) {
  const std::optional<InputUnit> unit = next();
  if (!unit) return keys::Esc;
  if (unit->is_key) {
    const std::optional<std::uint16_t> code = code_of_curses_key(static_cast<int>(unit->value));
    if (!code) {
      // Not a key of ours (a mouse report, a resize): it is handled on its own.
      pending_ = unit;
      return keys::Esc;
    }
    if (const int n = function_key_number(*code)) return keys::alt_f(n);
    // Alt-Backspace stands in for Ctrl-Backspace (see the key table).
    if (*code == keys::Backspace) return keys::CtrlBackspace;
    return code;
  }
  const std::uint32_t c = unit->value;
  if (c == '[' || c == 'O') {
    return decode_sequence(static_cast<char>(c), rest);
  }
  if (c == kEsc) {
    pending_ = unit;
    return keys::Esc;
  }
  if (c < 0x80) {
    const auto found = sequences_.find(std::string{'\x1b', static_cast<char>(c)});
    if (found != sequences_.end()) return found->second;
  }
  if (is_alt_key(c)) return keys::alt(static_cast<char>(c));
  return std::nullopt;
}

std::optional<std::uint16_t> KeyDecoder::decode_sequence(char introducer, const Reader& next) {
  std::string bytes{'\x1b', introducer};
  std::optional<InputUnit> unit = next();
  if (!unit) {
    // ESC O alone is Alt-O; ESC [ alone is Alt-[, which the PC keyboard lacks.
    if (introducer == 'O') return keys::alt('o');
    return std::nullopt;
  }
  // Parameter bytes, then intermediate bytes, then the final byte.
  while (ascii_unit(unit) && unit->value >= 0x30 && unit->value <= 0x3F) {
    bytes.push_back(static_cast<char>(unit->value));
    unit = next();
  }
  while (ascii_unit(unit) && unit->value >= 0x20 && unit->value <= 0x2F) {
    bytes.push_back(static_cast<char>(unit->value));
    unit = next();
  }
  if (!ascii_unit(unit) || unit->value < 0x40 || unit->value > 0x7E) {
    // A broken sequence: drop what was read; a unit that cannot belong to it
    // starts the next key.
    if (unit && (unit->is_key || unit->value == kEsc)) pending_ = unit;
    return std::nullopt;
  }
  bytes.push_back(static_cast<char>(unit->value));
  if (bytes == "\x1b[M") {
    // An X10 mouse report: three more bytes, dropped with it.
    for (int i = 0; i < 3; ++i) {
      if (!next()) break;
    }
    return std::nullopt;
  }
  const auto found = sequences_.find(bytes);
  if (found == sequences_.end()) return std::nullopt;
  return found->second;
}

std::vector<std::uint16_t> KeyDecoder::decode_bytes(std::string_view bytes) {
  std::size_t at = 0;
  // One character: a UTF-8 sequence in a UTF-8 locale (an ill-formed one is
  // dropped as U+FFFD, which the code page lacks), else a byte.
  auto read = [&]() -> std::optional<InputUnit> {
    if (at >= bytes.size()) return std::nullopt;
    if (!utf8_) return InputUnit::character(static_cast<unsigned char>(bytes[at++]));
    const Utf8Step step = utf8_step(bytes.substr(at));
    at += step.length;
    return InputUnit::character(step.character.value_or(kReplacementCharacter));
  };
  const Reader reader = read;
  std::vector<std::uint16_t> codes;
  for (;;) {
    std::optional<InputUnit> first = take_pending();
    if (!first) first = read();
    if (!first) break;
    if (const std::optional<std::uint16_t> code = decode(*first, reader)) codes.push_back(*code);
  }
  return codes;
}

}  // namespace platform
