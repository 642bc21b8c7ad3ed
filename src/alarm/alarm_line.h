// What the alarm dialogs prefill from a note line and hand to tocsin.
//
// The time field holds five characters, as its template
// "<01>#':'<012345>#' '<apAP>'M'" stores them: hour tens, hour units,
// minute tens, minute units, and A or P.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How far from the cursor the editor's command looks for a colon.
inline constexpr std::size_t kAlarmColonSearch = 80;
// The length of the message field.
inline constexpr std::size_t kAlarmMessageLength = 40;

// The time the editor's command prefills: from the first colon within 80
// characters of the position, the two characters before it as the hour
// (the first one taken as 0 when it is no digit) and the two after it as the
// minutes, set 5 minutes earlier, then A for the hours 9 to 11 and P for the
// others. Empty when no colon is found. Characters outside the text count
// as blanks.
std::string alarm_time_from_line(std::string_view text, std::size_t position);

// The message the editor's command prefills: the 40 characters from the
// position, blanks at both ends removed.
std::string alarm_message_from_line(std::string_view text, std::size_t position);

// The argument vector of the Alarm command: the program, the time as
// hh:mm with the letter in lower case ("07:15p"), the message with blanks
// trimmed at both ends.
std::vector<std::string> alarm_menu_argv(const std::string& program, std::string_view time,
                                         std::string_view message);
// The argument vector of the editor's command: the program, hh:mm with the
// letter as entered ("07:15P"), the whole message field, trailing blanks
// included.
std::vector<std::string> alarm_editor_argv(const std::string& program, std::string_view time,
                                           std::string_view message);
