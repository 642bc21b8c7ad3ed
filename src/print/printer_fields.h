// The hooks of the printer dialogs' fields: the check of every "Printer
// Port" field and the pick list that fills a "Printer Name" field.
#pragma once

#include <string_view>

#include "core/parameter_record.h"

// Accepts (0) "LPT1", "LPT2" and "PRN" as they stand (upper case; the
// field's trailing blanks do not count). "COM1" to "COM4" open the "Speed"
// pick list ("300  ", "1200 ", "2400 ", "4800 ", "9600 "): the chosen text
// becomes serial_printer_speed and the port is accepted; ESC in the list
// refuses it (1). Anything else is refused. The settings are those the
// dialog edits.
int printer_port_check(std::string_view text, ParameterRecord& settings);

// Run when the cursor enters a "Printer Name" field: a pick list of
// "Epson", "HP Laserjet" and "UNDEFINED". ESC queues ESC, which ends the
// form. A choice queues keys that type the name (12 characters and three
// blanks, filling the field, which moves the cursor on to the setup
// string), a CR and a line feed, and then for "Epson" "<15>" and for "HP
// Laserjet" "<Download Font>", each blank-padded to the setup string's 20
// characters, or for "UNDEFINED" fifteen blanks and the Home key.
void printer_name_pick();
