// The serial speeds the program offers, one table for every use: the PC's
// UART speeds (its 1.8432 MHz clock with the divisors 384, 192, 96, 48, 24,
// 12 and 6) and which of the program's settings takes each. Each use reads
// its speeds from here, in ascending order; what a line can be set to on
// this system is serial_speed_supported (serial_line.h), a wider set.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

enum class SerialUse : std::uint8_t {
  kPrinter,       // a serial printer: the speed pick list and the line opened
  kModemSetting,  // the modem speed typed in the printer/modem setup
  kPhoneLine,     // the phone dialer's line set-up
};

struct SerialSpeedRow {
  std::uint32_t bits_per_second;
  bool printer;
  bool modem_setting;
  bool phone_line;
};

inline constexpr std::array<SerialSpeedRow, 7> kSerialSpeeds = {{
    {300, true, false, true},
    {600, false, true, false},
    {1200, true, true, true},
    {2400, true, true, true},
    {4800, true, true, true},
    {9600, true, true, true},
    {19200, false, false, true},
}};

constexpr bool serial_speed_row_takes(const SerialSpeedRow& row, SerialUse use) {
  switch (use) {
    case SerialUse::kPrinter: return row.printer;
    case SerialUse::kModemSetting: return row.modem_setting;
    case SerialUse::kPhoneLine: return row.phone_line;
  }
  return false;
}

// Whether the use takes this speed.
constexpr bool serial_speed_taken(SerialUse use, std::uint32_t bits_per_second) {
  for (const SerialSpeedRow& row : kSerialSpeeds) {
    if (row.bits_per_second == bits_per_second) return serial_speed_row_takes(row, use);
  }
  return false;
}

}  // namespace platform
