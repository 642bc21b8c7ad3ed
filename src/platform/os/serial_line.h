// A serial line: the modem's COM port, or a serial printer. A device path is
// opened without becoming the program's controlling terminal and without
// waiting for a carrier (O_NOCTTY | O_NONBLOCK), and the line is then told
// to ignore the modem's control lines (CLOCAL).
//
// configure() makes the line raw (no echo, no line editing, no character
// translation, no flow control) with the given speed and framing. Reading
// never waits: it takes what has arrived. Writing waits for room in the
// line's output queue, but gives up with ETIMEDOUT once no byte has moved
// for kSerialWriteStallMs.
//
// Closing puts back the line settings found at opening; a line is closed by
// its destructor if close() was not called.
#pragma once

#include <cstdint>
#include <span>

#include "platform/os/io_result.h"
#include "platform/os/os_error.h"

namespace platform {

enum class Parity : std::uint8_t { kNone, kOdd, kEven, kMark, kSpace };

struct LineSettings {
  std::uint32_t speed = 9600;  // bits per second
  int data_bits = 8;           // 5-8
  int stop_bits = 1;           // 1-2
  Parity parity = Parity::kNone;
};

inline constexpr int kSerialWriteStallMs = kWriteStallMs;

// The speeds a line can be set to: those the PC offered, 110 to 9600, and
// the higher ones up to 115200 (110, 150, 300, 600, 1200, 2400, 4800, 9600,
// 19200, 38400, 57600, 115200).
bool serial_speed_supported(std::uint32_t speed);

// Done when the settings can be made on this system, else EINVAL (a speed
// not supported, data bits outside 5-8, stop bits outside 1-2, or mark and
// space parity where termios has no CMSPAR).
OsResult<Done> serial_settings_check(const LineSettings& settings);

class SerialLine {
 public:
  virtual ~SerialLine() = default;
  // True when the device is a terminal device (a serial port or a pseudo
  // terminal) rather than, say, a plain file.
  virtual bool is_terminal() = 0;
  // The error when the line cannot be set: EINVAL for settings
  // serial_settings_check refuses, ENOTTY when the device is no terminal.
  virtual OsResult<Done> configure(const LineSettings& settings) = 0;
  // Takes up to into.size() bytes that have arrived; done 0 when none have.
  virtual IoResult read_pending(std::span<std::uint8_t> into) = 0;
  virtual IoResult write(std::span<const std::uint8_t> bytes) = 0;
  // Drops whatever has arrived and not been read yet (what a modem sent
  // after the line's last reader stopped listening).
  virtual void discard_input() = 0;
  // The error of a failed close. Reading and writing after it give EBADF.
  virtual OsResult<Done> close() = 0;
};

}  // namespace platform
