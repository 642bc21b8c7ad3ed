// The program's settings block: the ParameterRecord read at start-up and
// kept for the whole run in main's ProgramState (core/app_state.h), handed
// by reference to what reads or changes it (parameters_save in
// core/parameters_io.h makes a change permanent).
//
// The block's format, its field table (param::), its defaults and colour
// sets belong to the database records (records/parameter_block.h); the
// application names them without the records prefix.
#pragma once

#include <string>

#include "records/parameter_block.h"
#include "records/parameter_fields.h"

using records::colours_set_colour;
using records::colours_set_monochrome;
using records::ParameterField;
using records::ParameterRecord;
using records::parameters_defaults;
namespace param = records::param;

// The nag string proper: the 40 bytes of nag_string trimmed of leading and
// trailing blanks (and cut at a terminator).
std::string parameters_nag_string(const ParameterRecord& record);
