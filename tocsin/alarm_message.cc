// Alarm messages trimmed and checked: UTF-8 decoded strictly (no overlong
// forms, no surrogates, nothing past U+10FFFF), control characters of both
// ranges (C0, DEL, C1) refused, characters counted.
#include "tocsin/alarm_message.h"

#include <cstdint>

namespace tocsin {

// Prepares and judges message text in two independent steps: trimming strips spaces only, and
// checking returns the first fault found, or an empty string when there is none. The check decodes
// one character at a time, and an empty message passes.
std::string message_trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string message_check(std::string_view text) {
  std::size_t characters = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    std::uint32_t code = 0;
    std::size_t length = 0;
    std::uint32_t least = 0;
    if (lead < 0x80) {
      code = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      code = lead & 0x1Fu;
      length = 2;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code = lead & 0x0Fu;
      length = 3;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code = lead & 0x07u;
      length = 4;
      least = 0x10000;
    } else {
      return "is not UTF-8 text";
    }
    // Must precede the loop below, which reads the following bytes without a bounds check.
    if (at + length > text.size()) return "is not UTF-8 text";
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<std::uint8_t>(text[at + i]);
      if ((next & 0xC0u) != 0x80u) return "is not UTF-8 text";
      // Each following byte adds six bits: C3 A9 gives 3, then 3 * 64 + 0x29 = 0xE9.
      code = (code << 6) | (next & 0x3Fu);
    }
    // The least value catches overlong forms: E0 80 80 decodes to 0, below 0x800.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return "is not UTF-8 text";
    }
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return "contains a control character";
    at += length;
    ++characters;
  }
  // Counts characters, not bytes, so accented letters cost one each.
  if (characters > kMessageMaxCharacters) return "is longer than 40 characters";
  return "";
}

}  // namespace tocsin
