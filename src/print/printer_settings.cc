// The printers' field table and the small readings of their settings.
#include "print/printer_settings.h"

#include <cctype>

namespace {

// The entries are positional and follow the order of the members in PrinterFields. All are
// pointers of one type, so two swapped entries would still compile.
const PrinterFields kNotesPrinter = {
    &param::notes_printer_port,   &param::notes_printer_name,   &param::notes_printer_setup,
    &param::notes_printer_lines,  &param::notes_printer_margin, &param::notes_printer_graphics,
    &param::serial_printer_speed,
};
const PrinterFields kCalendarPrinter = {
    &param::calendar_printer_port,   &param::calendar_printer_name,
    &param::calendar_printer_setup,  &param::calendar_printer_lines,
    &param::calendar_printer_margin, &param::calendar_printer_graphics,
    &param::calendar_serial_speed,
};
// The null is the graphics entry, to be tested before use. The speed entry is the notes printer's
// too, so a change made through either shows in both.
const PrinterFields kPhonePrinter = {
    &param::phone_printer_port,   &param::phone_printer_name,   &param::phone_printer_setup,
    &param::phone_printer_lines,  &param::phone_printer_margin, nullptr,
    &param::serial_printer_speed,
};

}  // namespace

// Any kind other than 'L' and 'O', not just 'P', gives the notes printer.
const PrinterFields& printer_fields(char kind) {
  switch (kind) {
    case 'L': return kCalendarPrinter;
    case 'O': return kPhonePrinter;
    default: return kNotesPrinter;
  }
}

// Only the start has to match: "HP Laserjet 4" counts, "HP LASERJET" does not.
bool printer_is_laserjet(std::string_view name) { return name.starts_with(kLaserjetName); }

long leading_number(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  // Takes one sign at most, so "+-5" stops at the second sign and gives 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long value = 0;
  // Far more digits than any setting holds would overflow; they stop at a
  // value no setting accepts.
  constexpr long kLimit = 1'000'000'000;
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
    if (value < kLimit) value = value * 10 + (text[at] - '0');
    // Moves on even when the digit is dropped; otherwise the loop would never end on a long
    // number.
    ++at;
  }
  return negative ? -value : value;
}

std::uint8_t notes_lines_per_page(long typed) {
  constexpr long kDefaultLines = 66;
  // The range is tested before narrowing: 300 gives 66, where the cast alone would give 44.
  return static_cast<std::uint8_t>(typed <= 0 || typed >= 256 ? kDefaultLines : typed);
}

std::string margin_blanks(std::string_view setting, int most) {
  const long blanks = leading_number(setting);
  // A number out of range is not clamped: with most 20, "25" gives no blanks. Negatives must stop
  // here, as the cast below would make them huge lengths.
  if (blanks < 0 || blanks > most) return {};
  return std::string(static_cast<std::size_t>(blanks), ' ');
}
