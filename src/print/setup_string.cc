// The setup-string notation of setup_string.h.
#include "print/setup_string.h"

#include <cctype>
#include <optional>

namespace {

// Converts printer setup strings between raw bytes and a bracket notation that can be typed.
// Reading text, the loop tries the ESC name first, then a bracketed number, then takes one
// character as it stands, and cuts off what it used. Both directions stop at a zero byte, so
// neither result ever holds one.
constexpr unsigned char kEsc = 27;

bool starts_with_esc_name(std::string_view text) {
  constexpr std::string_view kName = "<ESC>";
  if (text.size() < kName.size()) return false;
  for (std::size_t i = 0; i < kName.size(); ++i) {
    // Only the text is folded, since kName is already in upper case.
    if (std::toupper(static_cast<unsigned char>(text[i])) != kName[i]) return false;
  }
  return true;
}

// The byte of a "<digits>" element at the start of text and its length.
struct NumberedByte {
  unsigned char value;
  std::size_t length;
};

std::optional<NumberedByte> numbered_byte(std::string_view text) {
  // The shortest element is three characters, such as "<7>".
  if (text.size() < 3 || text[0] != '<') return std::nullopt;
  unsigned value = 0;
  std::size_t at = 1;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    // Only the low 8 bits count, so the sum may wrap freely.
    value = (value * 10 + static_cast<unsigned>(text[at] - '0')) & 0xFF;
    ++at;
  }
  // No digits ("<>") or no closing bracket ("<12") makes this no element, and the caller then
  // keeps the "<" as a plain character.
  if (at == 1 || at >= text.size() || text[at] != '>') return std::nullopt;
  return NumberedByte{static_cast<unsigned char>(value), at + 1};
}

}  // namespace

std::string setup_string_to_text(std::string_view bytes) {
  std::string text;
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte == 0) break;
    if (byte == kEsc) {
      text += "<ESC>";
    } else if (byte >= 32 && byte <= 122) {
      text += ch;
    } else {
      text += '<' + std::to_string(byte) + '>';
    }
  }
  return text;
}

std::string setup_text_to_string(std::string_view text) {
  std::string bytes;
  while (!text.empty()) {
    unsigned char byte;
    std::size_t length = 1;
    if (starts_with_esc_name(text)) {
      byte = kEsc;
      length = 5;
    } else if (const auto numbered = numbered_byte(text)) {
      byte = numbered->value;
      length = numbered->length;
    } else {
      byte = static_cast<unsigned char>(text.front());
    }
    // Tested after the low 8 bits are taken, so "<256>" ends the string just as "<0>" does.
    if (byte == 0) break;
    bytes += static_cast<char>(byte);
    text.remove_prefix(length);
  }
  return bytes;
}
