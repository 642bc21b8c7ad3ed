// The settings of the three printers in the parameter record, and the
// numbers and margins the print runs make of them.
//
//   setting            notes printer           calendar printer           phone printer
//   port               notes_printer_port      calendar_printer_port      phone_printer_port
//   name               notes_printer_name      calendar_printer_name      phone_printer_name
//   setup string       notes_printer_setup     calendar_printer_setup     phone_printer_setup
//   lines per page     notes_printer_lines     calendar_printer_lines     phone_printer_lines
//   left margin        notes_printer_margin    calendar_printer_margin    phone_printer_margin
//   graphics answer    notes_printer_graphics  calendar_printer_graphics  (none)
//   serial speed       serial_printer_speed    calendar_serial_speed      serial_printer_speed
//
// What the runs read: notes use the notes printer's port and margin and
// serial_printer_speed; the calendar page the calendar printer's port and
// name, calendar_serial_speed, laser_graphics and the notes printer's
// margin; the phone list the phone printer's port, name, setup string,
// margin and lines per page and serial_printer_speed. A speed choice in any
// printer dialog writes serial_printer_speed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/parameter_record.h"

struct PrinterFields {
  const ParameterField* port;
  const ParameterField* name;
  const ParameterField* setup;
  const ParameterField* lines;
  const ParameterField* margin;
  const ParameterField* graphics;  // null for the phone printer
  const ParameterField* speed;
};

// kind 'P' the notes printer, 'L' the calendar printer, 'O' the phone
// printer.
const PrinterFields& printer_fields(char kind);

// The name that makes a printer an HP LaserJet (compared with its case).
inline constexpr std::string_view kLaserjetName = "HP Laserjet";
bool printer_is_laserjet(std::string_view name);

// The number at the start of a text as C's atoi reads it: blanks, a sign,
// digits; 0 when there are none.
long leading_number(std::string_view text);

// The notes printer's lines per page from the number typed: 66 when it is
// 0, negative or 256 and above.
std::uint8_t notes_lines_per_page(long typed);

// The blanks of a margin setting: its number of them, none when the number
// lies outside 0 to most.
std::string margin_blanks(std::string_view setting, int most);
