// Alarms through the resident alarm program tocsin: the Alarm command of the
// main menu, which asks for a time and a message, and the editor's set-alarm
// command, which takes them from the note line under the cursor and lets
// the user correct them. Both first make sure that tocsin runs for this
// user; then they start tocsin with an argument vector (the program, the
// time, the message as one argument), its output going to /dev/null.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/parameter_record.h"

// True when the user's alarm program runs and answers to its
// identification text.
bool alarm_program_loaded();

// The Alarm command: the time and message dialog, then the alarm handed to
// tocsin.
void alarm_dialog(const ParameterRecord& settings, int calendar_window);

// The editor's set-alarm command: text is the note's text, position the
// cursor's place in it.
void alarm_from_line(std::string_view text, std::size_t position);
