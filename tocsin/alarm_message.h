// Alarm messages: up to 40 characters of UTF-8 text without control
// characters (so that a message shown on a terminal, written to a log or
// kept in the state file can never carry a line break or an escape
// sequence), with the blanks at both ends removed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tocsin {

inline constexpr std::size_t kMessageMaxCharacters = 40;

// The message without the blanks at its ends.
std::string message_trim(std::string_view text);

// "" when the (trimmed) message may be kept, else why not.
std::string message_check(std::string_view text);

}  // namespace tocsin
