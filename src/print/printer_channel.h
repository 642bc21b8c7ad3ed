// The channel of a print run: printer_open finds the device of a port name
// (print/printer_ports.h), opens it and clears print_abort; the run writes
// through the channel and tests print_abort after every write.
//
// A write that fails or is refused (a device off line or full, a serial
// line that stalls, a print command that ended) asks the printer error
// question (print/printer_error.h). Retry sends again what did not go; for
// a print command, which cannot take more once it has ended, Retry starts
// the command again and sends it the whole job from its first byte. Abort
// sets print_abort and drops the rest of that write.
//
// Closing ends the job: a print command gets its end of input and is waited
// for, so that the queue receives what was sent even when the run stopped in
// the middle. A print command that ends in failure (the queue refused the
// job) asks the question too, unless the run was aborted or sent it
// nothing; Retry sends the whole job again. A channel left without close() is closed quietly.
//
// Invariants: a channel that is not open writes nothing and reports every
// write as failed without asking; after close() nothing more is written.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/os/byte_device.h"
#include "platform/os/serial_line.h"

// Which run opens the printer. Notes go out as a text stream whose line
// feeds reach the printer as CR LF; the calendar page and the phone list
// are written raw. A serial line that cannot be set to the speed is
// reported for notes and the calendar page; the phone list goes on quietly.
enum class PrinterUse : std::uint8_t { kNotes, kCalendar, kPhoneList };

class PrinterChannel {
 public:
  // A channel that is not open.
  PrinterChannel() = default;
  ~PrinterChannel();
  PrinterChannel(PrinterChannel&& other) noexcept;
  PrinterChannel& operator=(PrinterChannel&& other) noexcept;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  bool is_open() const { return output_ != nullptr || serial_ != nullptr; }

  // Sends the bytes; true when every one went, false when the user chose
  // Abort or the channel is not open.
  bool write(std::string_view bytes);
  bool write(std::span<const std::uint8_t> bytes);

  // Ends the job (see above).
  void close();

 private:
  friend PrinterChannel printer_open(std::string_view, std::string_view, PrinterUse);
  PrinterChannel(std::string target, bool command, bool text);
  void attach(std::unique_ptr<platform::ByteDevice> output) { output_ = std::move(output); }
  void attach(std::unique_ptr<platform::SerialLine> serial) { serial_ = std::move(serial); }

  platform::IoResult send(std::span<const std::uint8_t> bytes);
  // Ends the device's part: true unless a print command ended in failure.
  bool end_device();
  // Starts the print command again and sends it the job so far.
  bool restart();

  std::string target_;
  bool command_ = false;  // the target is "|command"
  bool text_ = false;
  std::unique_ptr<platform::ByteDevice> output_;
  std::unique_ptr<platform::SerialLine> serial_;
  std::string job_;  // for a print command: every byte it has taken
};

// Clears print_abort and opens the printer of the port. For a port whose
// name begins "COM" (any case) the speed text must begin with one of the
// speeds 300, 1200, 2400, 4800 or 9600, else the program ends with
// "\nInvalid speed set" and the text (status 1); the line is then set to
// that speed, 8 data bits, 1 stop bit, no parity. A printer that cannot be
// opened gives a channel that is not open, without a message, except a
// print command that cannot be started: that is shown in an error window.
PrinterChannel printer_open(std::string_view port, std::string_view speed, PrinterUse use);
