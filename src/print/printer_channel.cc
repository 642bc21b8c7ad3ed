// Writing to a printer: the text stream's line ends, what did not go kept
// for a resend, and a print command started again with its whole job.
#include "print/printer_channel.h"

#include <cerrno>
#include <utility>

#include "platform/os/os.h"

namespace {

// The span only borrows the text's storage, so the text must stay unchanged until the send that
// uses it returns.
std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The count in result.done is lost here, so a caller that needs it must use it first, as
// send_unsent does.
PrinterSent sent_or_fault(const platform::IoResult& result) {
  if (result.ok()) return platform::Done{};
  return platform::OsError{result.error};
}

}  // namespace

PrinterChannel::PrinterChannel(std::string target, bool command, bool text,
                               std::unique_ptr<platform::ByteDevice> output)
    : target_(std::move(target)), command_(command), text_(text), output_(std::move(output)) {}

PrinterChannel::PrinterChannel(std::string target, bool text,
                               std::unique_ptr<platform::SerialLine> serial)
    : target_(std::move(target)), text_(text), serial_(std::move(serial)) {}

PrinterChannel::~PrinterChannel() {
  // Invariant 3: a command gets the printers' time-out to end, no more.
  if (output_ && command_ && !output_->close_within(platform::kWriteStallMs)) output_->stop();
  end_device();
}

PrinterChannel::PrinterChannel(PrinterChannel&& other) noexcept = default;

// The old device is ended before its members are overwritten, and the self-check keeps a channel
// from closing its own device. job_ and unsent_ move along, so the new owner can still resend.
PrinterChannel& PrinterChannel::operator=(PrinterChannel&& other) noexcept {
  if (this != &other) {
    end_device();
    target_ = std::move(other.target_);
    command_ = other.command_;
    text_ = other.text_;
    output_ = std::move(other.output_);
    serial_ = std::move(other.serial_);
    job_ = std::move(other.job_);
    unsent_ = std::move(other.unsent_);
  }
  return *this;
}

platform::IoResult PrinterChannel::send(std::span<const std::uint8_t> bytes) {
  // This value stands when neither device is set: no byte done, EBADF.
  platform::IoResult result{0, EBADF};
  if (output_) {
    result = output_->write(bytes);
  } else if (serial_) {
    result = serial_->write(bytes);
  }
  // Only the bytes the command took join job_; the rest stay in unsent_, so a restart followed by
  // send_unsent repeats nothing and skips nothing.
  if (command_)
    job_.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(result.done));
  return result;
}

PrinterSent PrinterChannel::send_unsent() {
  if (unsent_.empty()) return platform::Done{};
  const platform::IoResult result = send(bytes_of(unsent_));
  // Erasing just the part that went keeps the remainder in order: if 3 bytes of "two\r\n" went,
  // "\r\n" is left for the next try.
  unsent_.erase(0, result.done);
  return sent_or_fault(result);
}

PrinterSent PrinterChannel::write(std::string_view bytes) { return write(bytes_of(bytes)); }

PrinterSent PrinterChannel::write(std::span<const std::uint8_t> bytes) {
  if (!is_open()) return platform::OsError{EBADF};
  // Line ends are converted as bytes enter unsent_, so a resend, which sends unsent_ as it stands,
  // adds no second CR.
  if (text_) {
    for (const std::uint8_t byte : bytes) {
      if (byte == '\n') unsent_ += '\r';
      unsent_ += static_cast<char>(byte);
    }
  } else {
    unsent_.append(bytes.begin(), bytes.end());
  }
  return send_unsent();
}

PrinterSent PrinterChannel::resend() {
  // The restart comes before the is_open check because a failed restart leaves the channel closed,
  // and a further resend must still be able to open the command.
  if (command_) {
    const PrinterSent restarted = restart();
    if (!restarted) return restarted;
  }
  if (!is_open()) return platform::OsError{EBADF};
  return send_unsent();
}

bool PrinterChannel::end_device() {
  bool taken = true;
  if (output_) {
    const platform::CloseResult closed = output_->close();
    // A device or file that reports an error when closed has had every byte
    // written already; only a print command can refuse the job.
    taken = !command_ || closed.ok();
  }
  if (serial_) serial_->close();
  output_.reset();
  serial_.reset();
  return taken;
}

PrinterSent PrinterChannel::restart() {
  end_device();
  platform::Opened<platform::ByteDevice> opened = platform::os().devices().open_output(target_);
  if (!opened) return opened.error();
  output_ = std::move(*opened);
  const std::string sent = std::move(job_);
  // send() appends to job_, so it must start empty here or the job would be recorded twice.
  job_.clear();
  const platform::IoResult result = send(bytes_of(sent));
  if (result.ok()) return platform::Done{};
  // What the new command did not take is sent again by the next restart.
  job_ = sent;
  end_device();
  return platform::OsError{result.error};
}

std::optional<PrinterSent> PrinterChannel::finish_within(int ms) {
  if (output_ && command_) {
    const std::optional<platform::CloseResult> closed = output_->close_within(ms);
    // The device stays open on this path, so the caller may wait again or call stop().
    if (!closed) return std::nullopt;
  }
  // job_ outlives the closed device, which is what lets restart_job() send everything again after
  // ECHILD.
  if (end_device()) return PrinterSent{platform::Done{}};
  return PrinterSent{platform::OsError{ECHILD}};
}

PrinterSent PrinterChannel::restart_job() { return restart(); }

void PrinterChannel::stop() {
  if (output_) output_->stop();
  end_device();
}
