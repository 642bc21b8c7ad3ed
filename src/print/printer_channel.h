// The channel of a print run, the printer's side of it: a device, a file, a
// serial line or a print command ("|command") that bytes are written to. It
// only moves bytes and says what went wrong; it opens no window and asks
// nothing (the print job of print_job.h asks the printer error question and
// retries).
//
// A write that fails (a device off line or full, a printer or serial line
// that took no byte for the printers' time-out, a print command that ended)
// gives the error and keeps the bytes that did not go; resend() sends them
// again. A print command cannot take more once it has ended: resend()
// starts it again and sends it the whole job from its first byte, then what
// did not go.
//
// Ending the job: finish_within() gives a print command its end of input
// and waits for it up to a time; a command that ends in failure (the queue
// refused the job) gives an error, and restart_job() sends the whole job to
// it again. stop() ends a command that does not end.
//
// Invariants:
//   1. A channel that is not open writes nothing and gives EBADF.
//   2. After a failed write, until resend() or drop_unsent(), what did not
//      go is kept in order; a write in between sends it first.
//   3. A channel that goes without being finished waits for its command
//      only for the printers' time-out, then ends it: no print command keeps
//      the program waiting.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/os/byte_device.h"
#include "platform/os/os_error.h"
#include "platform/os/serial_line.h"

// Which run opens the printer. Notes go out as a text stream whose line
// feeds reach the printer as CR LF; the calendar page and the phone list
// are written raw.
enum class PrinterUse : std::uint8_t { kNotes, kCalendar, kPhoneList };

// Done, or why the printer did not take the bytes (ETIMEDOUT: no byte moved
// for the printers' time-out; EPIPE: the print command ended; ECHILD: the
// print command ended in failure).
using PrinterSent = platform::OsResult<platform::Done>;

class PrinterChannel {
 public:
  // A channel that is not open.
  PrinterChannel() = default;
  // A channel onto an opened device; command: the target is "|command".
  PrinterChannel(std::string target, bool command, bool text,
                 std::unique_ptr<platform::ByteDevice> output);
  PrinterChannel(std::string target, bool text, std::unique_ptr<platform::SerialLine> serial);
  ~PrinterChannel();
  PrinterChannel(PrinterChannel&& other) noexcept;
  PrinterChannel& operator=(PrinterChannel&& other) noexcept;
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  bool is_open() const { return output_ != nullptr || serial_ != nullptr; }
  bool is_command() const { return command_; }
  // For a print command: whether it has taken any byte of the job.
  bool has_job() const { return !job_.empty(); }

  PrinterSent write(std::string_view bytes);
  PrinterSent write(std::span<const std::uint8_t> bytes);
  PrinterSent resend();
  void drop_unsent() { unsent_.clear(); }

  // Nothing while a print command still runs after ms; an error when it
  // ended in failure. A device, file or line is closed at once.
  std::optional<PrinterSent> finish_within(int ms);
  PrinterSent restart_job();
  void stop();

 private:
  platform::IoResult send(std::span<const std::uint8_t> bytes);
  PrinterSent send_unsent();
  // Ends the device's part: true unless a print command ended in failure.
  bool end_device();
  // Starts the print command again and sends it the job so far.
  PrinterSent restart();

  std::string target_;
  bool command_ = false;
  bool text_ = false;
  std::unique_ptr<platform::ByteDevice> output_;
  std::unique_ptr<platform::SerialLine> serial_;
  std::string job_;     // for a print command: every byte it has taken
  std::string unsent_;  // what the last failed write did not send
};
