// The serial driver of the modem dialer: the PC's four serial ports, named by
// their UART base addresses, reached through the COM devices that stand for
// them (serial_port_device), with a receive ring filled from the device.
//
//   entry  port  base   mask  vector   device             override
//   0      COM1  0x3F8  0xEF  0x0C     /dev/ttyS0         PLANIFEX_COM1
//   1      COM2  0x2F8  0xF7  0x0B     /dev/ttyS1         PLANIFEX_COM2
//   2      COM3  0x3E8  0xEF  0x0C     /dev/ttyS2         PLANIFEX_COM3
//   3      COM4  0x2E8  0xF7  0x0B     /dev/ttyS3         PLANIFEX_COM4
//
// serial_open puts the modem's own settings into entry 1, and the dialer
// always opens entry 1, so the configured port is the one used. The mask and
// vector are kept with their entry; on this platform the device stands for
// the port's interrupt line as well.
//
// Invariants:
//  1. A SerialDriver holds at most one open line, the device of the entry it
//     last set up or opened; its destructor closes it, so the line is closed
//     on every way out of the code that made the driver.
//  2. The receive ring exists only between a successful serial_open and
//     serial_close; serial_pending and serial_get find nothing outside it.
//  3. The ring never holds more than kReceiveRingSize - 1 bytes: a byte that
//     arrives when it is full pushes the oldest one out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/serial_line.h"

struct SerialPortEntry {
  std::uint16_t base = 0;    // UART base address
  std::uint16_t mask = 0;    // interrupt-controller mask that enables its line
  std::uint16_t vector = 0;  // interrupt vector number
};

using SerialPortTable = std::array<SerialPortEntry, 4>;

inline constexpr SerialPortTable kSerialPortTable = {{
    {0x3F8, 0xEF, 0x0C},
    {0x2F8, 0xF7, 0x0B},
    {0x3E8, 0xEF, 0x0C},
    {0x2E8, 0xF7, 0x0B},
}};

// The entry whose port the dialer opens.
inline constexpr int kModemEntry = 1;

inline constexpr std::size_t kReceiveRingSize = 4096;

// The bytes received and not yet taken, oldest first.
class ReceiveRing {
 public:
  // Stores a byte; when the ring is full the oldest byte is lost.
  void put(std::uint8_t byte);
  bool pending() const { return read_ != write_; }
  std::size_t size() const { return (write_ + kReceiveRingSize - read_) % kReceiveRingSize; }
  // The oldest byte; call only while pending().
  std::uint8_t take();

 private:
  std::array<std::uint8_t, kReceiveRingSize> bytes_{};
  std::size_t write_ = 0;
  std::size_t read_ = 0;
};

// The COM port number (1-4) of a UART base address, 0 for any other address.
int serial_port_number(std::uint16_t base);

// The device that stands for the port at a base address, as for a printer
// on that COM port (print/printer_ports.h): the override PLANIFEX_COMn when
// it is set and not empty, else /dev/ttyS(n-1). Nothing for an address that
// is no COM port, and nothing when the override names a command ("|..."),
// which is no serial line.
std::optional<std::string> serial_port_device(std::uint16_t base);

// The driver's state: the port table (entry 1 becomes the modem's at
// serial_open), the open line and the receive ring.
class SerialDriver {
 public:
  // modem: the modem's port settings, which serial_open puts into entry 1.
  explicit SerialDriver(SerialPortEntry modem) : modem_(modem) {}
  ~SerialDriver();
  SerialDriver(const SerialDriver&) = delete;
  SerialDriver& operator=(const SerialDriver&) = delete;

  const SerialPortTable& table() const { return table_; }
  // The device of the open line, empty when none is open.
  const std::string& device() const { return device_; }
  bool receiving() const { return ring_.has_value(); }

 private:
  friend int serial_set_line(SerialDriver&, int, std::uint32_t, int, int, int);
  friend int serial_open(SerialDriver&, int);
  friend void serial_close(SerialDriver&, int);
  friend int serial_pending(SerialDriver&);
  friend int serial_get(SerialDriver&);
  friend void serial_send_string(SerialDriver&, std::string_view);

  // Presence test of an entry's port: its device opens and is a terminal
  // device. The line stays open (the one already open when it is that
  // device).
  bool attach(int entry);
  void detach();

  SerialPortTable table_ = kSerialPortTable;
  SerialPortEntry modem_;
  std::unique_ptr<platform::SerialLine> line_;
  std::string device_;
  std::optional<ReceiveRing> ring_;
};

// Sets up the line of an entry: speed in bits per second (300, 1200, 2400,
// 4800, 9600 or 19200), parity 0 none, 1 odd, 2 even, data bits 5-8, stop
// bits 1-2. 0 on success; -1 when no port answers at the entry's address
// (its device does not open or is no terminal device); -2 for an entry
// outside 0-3 or settings it cannot make. The line stays open on success
// and is closed on failure.
int serial_set_line(SerialDriver& driver, int entry, std::uint32_t speed, int parity, int data_bits,
                    int stop_bits);

// Puts the modem's settings into entry 1, makes the receive ring and opens
// the entry's port. 0 on success, -1 when no port answers (no ring is made).
int serial_open(SerialDriver& driver, int entry);

// Drops the receive ring and closes the line, which gets back the settings
// it had before.
void serial_close(SerialDriver& driver, int entry);

// Takes what the device has received into the ring (without waiting);
// non-zero when received bytes wait there.
int serial_pending(SerialDriver& driver);

// The next received byte (0-255), -1 when none waits.
int serial_get(SerialDriver& driver);

// Sends the text: '|' goes as a carriage return, '~' pauses (serial_pause),
// every other character is sent as it is.
void serial_send_string(SerialDriver& driver, std::string_view text);

// Waits about a second.
void serial_pause();
