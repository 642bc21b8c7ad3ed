// Reading the parameter record at start-up and writing it back.
//
// The record is ("PARAMETR", "hhmmss", 77 blanks, "A", the stored block)
// under "date & time". A stored block of another version or without its
// valid mark is replaced by a new one with defaults, after the colour
// question.
#pragma once

#include <functional>

#include "core/parameter_record.h"
#include "records/store_ends.h"

// What the load did besides filling the settings: not_written when the
// record could not be written (a new one in place of another version's, or
// an oversized one back at its length); the caller tells the user.
struct SettingsLoad {
  bool not_written = false;
};

// Reads the parameter record into settings, or creates it with the colour
// set that sees_colour (which asks the user; colour_question) chooses. Gives
// back the program's end when the database cannot be opened or the record
// cannot be read. Opens no window itself.
records::Outcome<SettingsLoad> parameters_load(ParameterRecord& settings,
                                               const std::function<bool()>& sees_colour);

// Writes the settings back into their record. Nothing is written when the
// record is not there. Gives back the program's end when the database
// cannot be opened or the record cannot be written.
records::Outcome<> parameters_save(const ParameterRecord& settings);

// The colour question: true when the user sees yellow on blue (colour set).
bool colour_question();

