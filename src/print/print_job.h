// A print run's printer, as the user meets it: printer_open opens the
// printer of a port name, and the job asks the printer error question
// (print/printer_error.h) whenever the channel (print/printer_channel.h)
// reports that the printer did not take its bytes. Retry sends again what
// did not go; Abort drops the rest of the job: the run stops after it.
//
// Closing ends the job: a print command gets its end of input and is waited
// for with the screen alive (the clock runs, SIGTERM and SIGHUP end the
// program as everywhere). Ctrl-Break, or a command still running after the
// printers' time-out, asks the question: Abort ends the command, Retry waits
// again. A print command that ends in failure (the queue refused the job)
// asks it too, unless the job was aborted or the command was sent nothing;
// Retry sends the whole job again. A job left without close() is closed
// quietly.
//
// Invariants: a job that is not open writes nothing and says nothing; after
// Abort nothing more is sent; after close() nothing more is written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "print/printer_channel.h"
#include "records/store_ends.h"

class PrintJob {
 public:
  // A job whose printer is not open.
  PrintJob() = default;
  explicit PrintJob(PrinterChannel channel) : channel_(std::move(channel)) {}

  bool is_open() const { return channel_.is_open(); }
  // True once the user chose Abort.
  bool aborted() const { return aborted_; }

  // Sends the bytes; true when every one went, false when the user chose
  // Abort (now or before) or the printer is not open.
  bool write(std::string_view bytes);
  bool write(std::span<const std::uint8_t> bytes);

  // Ends the job (see above).
  void close();

 private:
  // Asks the printer error question; true for Retry.
  bool retry_asked();
  // Waits for the print command to end: true when it ended well.
  bool command_finished();

  PrinterChannel channel_;
  bool aborted_ = false;
};

// Opens the printer of the port. For a port whose name begins "COM" (any
// case) the speed text must begin with one of the serial printer's speeds
// (platform/os/serial_speeds.h), else the program's end is given back:
// "\nInvalid speed set" and the text (status 1); the line is then set to that speed, 8
// data bits, 1 stop bit, no parity. A line that cannot be set to the speed
// is reported for notes and the calendar page; the phone list goes on
// quietly. A printer that cannot be opened (also a FIFO, a socket or a
// directory, which are no printers) gives a job that is not open, without a
// message, except a print command that cannot be started: that is shown in
// an error window.
records::Outcome<PrintJob> printer_open(std::string_view port, std::string_view speed,
                                       PrinterUse use);
