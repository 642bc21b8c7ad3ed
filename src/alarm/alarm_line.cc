// The alarm dialogs' prefilled time and message, and tocsin's argument
// vectors.
#include "alarm/alarm_line.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

// The character at an index that may lie outside the text (a blank there);
// a zero cell of the editor's grid is a blank too.
char char_at(std::string_view text, std::ptrdiff_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= text.size()) return ' ';
  return text[static_cast<std::size_t>(index)] == '\0' ? ' '
                                                       : text[static_cast<std::size_t>(index)];
}

// The number two characters make, read as C's atoi reads them (leading
// blanks, a sign, the digits up to the first other character).
int two_char_number(char first, char second) {
  const char text[3] = {first, second, '\0'};
  return std::atoi(text);
}

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// "hh:mm" and the letter of a five-character time field.
std::string time_argument(std::string_view time, bool letter_lower) {
  std::string field(time.substr(0, 5));
  field.resize(5, ' ');
  char letter = field[4];
  if (letter_lower) letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  return field.substr(0, 2) + ":" + field.substr(2, 2) + letter;
}

}  // namespace

std::string alarm_time_from_line(std::string_view text, std::size_t position) {
  for (std::size_t i = 0; i < kAlarmColonSearch && position + i < text.size(); ++i) {
    if (text[position + i] != ':') continue;
    const auto colon = static_cast<std::ptrdiff_t>(position + i);
    char hour_tens = char_at(text, colon - 2);
    if (!std::isdigit(static_cast<unsigned char>(hour_tens))) hour_tens = '0';
    int hour = two_char_number(hour_tens, char_at(text, colon - 1));
    int minute = two_char_number(char_at(text, colon + 1), char_at(text, colon + 2));
    minute -= 5;
    if (minute < 0) {
      minute += 60;
      if (--hour < 1) hour = 12;
    }
    const char letter = hour >= 9 && hour <= 11 ? 'A' : 'P';
    char field[32];
    std::snprintf(field, sizeof field, "%02d%02d%c", hour, minute, letter);
    return field;
  }
  return {};
}

std::string alarm_message_from_line(std::string_view text, std::size_t position) {
  std::string message;
  for (std::size_t i = 0; i < kAlarmMessageLength && position + i < text.size(); ++i) {
    message += char_at(text, static_cast<std::ptrdiff_t>(position + i));
  }
  return trimmed(message);
}

std::vector<std::string> alarm_menu_argv(const std::string& program, std::string_view time,
                                         std::string_view message) {
  return {program, time_argument(time, true), trimmed(message)};
}

std::vector<std::string> alarm_editor_argv(const std::string& program, std::string_view time,
                                           std::string_view message) {
  return {program, time_argument(time, false), std::string(message)};
}
