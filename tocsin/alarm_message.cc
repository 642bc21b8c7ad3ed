// Alarm messages trimmed and checked: UTF-8 decoded strictly (no overlong
// forms, no surrogates, nothing past U+10FFFF), control characters of both
// ranges (C0, DEL, C1) refused, characters counted.
#include "tocsin/alarm_message.h"

#include <cstdint>

#include "platform/os/utf8.h"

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
    const platform::Utf8Step step = platform::utf8_step(text.substr(at));
    if (!step.character) return "is not UTF-8 text";
    const char32_t code = *step.character;
    if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) return "contains a control character";
    at += step.length;
    ++characters;
  }
  if (characters > kMessageMaxCharacters) return "is longer than 40 characters";
  return "";
}

}  // namespace tocsin
