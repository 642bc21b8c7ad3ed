// Reading the parameter record at start-up and writing it back.
//
// The record is ("PARAMETR", "hhmmss", 77 blanks, "A", the stored block)
// under "date & time". A stored block of another version or without its
// valid mark is replaced by a new one with defaults, after the colour
// question.
#pragma once

#include "core/parameter_record.h"
#include "records/store_ends.h"

// Reads the parameter record into settings, or creates it (asking
// whether the screen shows colour). Gives back the program's end when the
// database cannot be opened or the record cannot be read.
records::Outcome<> parameters_load(ParameterRecord& settings);

// Writes the settings back into their record. Nothing is written when the
// record is not there. Gives back the program's end when the database
// cannot be opened or the record cannot be written.
records::Outcome<> parameters_save(const ParameterRecord& settings);

// The colour question: true when the user sees yellow on blue (colour set).
bool colour_question();

