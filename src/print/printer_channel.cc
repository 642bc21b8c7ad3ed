// Opening a printer and writing to it with the printer error question.
#include "print/printer_channel.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>

#include "core/app_fatal.h"
#include "platform/os/os.h"
#include "platform/os/serial_speeds.h"
#include "print/print_abort.h"
#include "print/printer_error.h"
#include "print/printer_ports.h"
#include "screen/dialogs.h"

namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool begins_com(std::string_view port) {
  return port.size() >= 3 && std::toupper(static_cast<unsigned char>(port[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(port[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(port[2])) == 'M';
}

// The speed its leading digits name, when it is one a serial printer runs at.
std::optional<std::uint32_t> printer_speed(std::string_view text) {
  std::size_t digits = 0;
  while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
  const std::string_view number = text.substr(0, digits);
  for (const platform::SerialSpeedRow& row : platform::kSerialSpeeds) {
    if (row.printer && number == std::to_string(row.bits_per_second)) return row.bits_per_second;
  }
  return std::nullopt;
}

void report_command_not_started(std::string_view target, int error) {
  const std::vector<std::string> words = platform::split_command_words(target.substr(1));
  const std::string program = words.empty() ? std::string(target.substr(1)) : words.front();
  win_error("Cannot start the print command " + program + ":\n" + std::strerror(error));
}

}  // namespace

PrinterChannel::PrinterChannel(std::string target, bool command, bool text)
    : target_(std::move(target)), command_(command), text_(text) {}

PrinterChannel::~PrinterChannel() { end_device(); }

PrinterChannel::PrinterChannel(PrinterChannel&& other) noexcept = default;

PrinterChannel& PrinterChannel::operator=(PrinterChannel&& other) noexcept {
  if (this != &other) {
    end_device();
    target_ = std::move(other.target_);
    command_ = other.command_;
    text_ = other.text_;
    output_ = std::move(other.output_);
    serial_ = std::move(other.serial_);
    job_ = std::move(other.job_);
  }
  return *this;
}

platform::IoResult PrinterChannel::send(std::span<const std::uint8_t> bytes) {
  platform::IoResult result{0, EBADF};
  if (output_) {
    result = output_->write(bytes);
  } else if (serial_) {
    result = serial_->write(bytes);
  }
  if (command_)
    job_.append(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(result.done));
  return result;
}

bool PrinterChannel::write(std::string_view bytes) { return write(bytes_of(bytes)); }

bool PrinterChannel::write(std::span<const std::uint8_t> bytes) {
  if (!is_open()) return false;
  std::string translated;
  if (text_) {
    translated.reserve(bytes.size() + bytes.size() / 8);
    for (const std::uint8_t byte : bytes) {
      if (byte == '\n') translated += '\r';
      translated += static_cast<char>(byte);
    }
    bytes = bytes_of(translated);
  }
  for (;;) {
    const platform::IoResult result = send(bytes);
    bytes = bytes.subspan(std::min(result.done, bytes.size()));
    if (result.ok() && bytes.empty()) return true;
    do {
      if (printer_error_ask() == PrinterErrorAnswer::kAbort) return false;
    } while (command_ && !restart());
  }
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

bool PrinterChannel::restart() {
  end_device();
  platform::Opened<platform::ByteDevice> opened = platform::os().devices().open_output(target_);
  if (!opened.device) return false;
  output_ = std::move(opened.device);
  const std::string sent = std::move(job_);
  job_.clear();
  if (send(bytes_of(sent)).ok()) return true;
  end_device();
  return false;
}

void PrinterChannel::close() {
  if (!is_open()) return;
  // A command that was sent nothing had no job to refuse: the run gave up
  // before its first byte.
  while (!end_device() && print_abort() == 0 && !job_.empty()) {
    bool restarted = false;
    while (!restarted) {
      if (printer_error_ask() == PrinterErrorAnswer::kAbort) return;
      restarted = restart();
    }
  }
}

PrinterChannel printer_open(std::string_view port, std::string_view speed, PrinterUse use) {
  print_abort() = 0;
  platform::LineSettings line;
  if (begins_com(port)) {
    const std::optional<std::uint32_t> bps = printer_speed(speed);
    if (!bps) app_fatal("\nInvalid speed set\n" + std::string(speed), 1);
    line.speed = *bps;
  }
  const bool text = use == PrinterUse::kNotes;
  const PrinterTarget target = printer_target(port);
  platform::Devices& devices = platform::os().devices();
  switch (target.kind) {
    case PrinterTarget::Kind::kNone: return {};
    case PrinterTarget::Kind::kOutput: {
      const bool command = target.target.starts_with('|');
      platform::Opened<platform::ByteDevice> opened = devices.open_output(target.target);
      if (!opened.device) {
        if (command) report_command_not_started(target.target, opened.error);
        return {};
      }
      PrinterChannel channel(target.target, command, text);
      channel.attach(std::move(opened.device));
      return channel;
    }
    case PrinterTarget::Kind::kSerial: {
      platform::Opened<platform::SerialLine> opened = devices.open_serial(target.target);
      PrinterChannel channel(target.target, false, text);
      if (opened.device && opened.device->is_terminal()) {
        if (opened.device->configure(line) != 0 && use != PrinterUse::kPhoneList) {
          win_error("Error setting port speed");
        }
        channel.attach(std::move(opened.device));
        return channel;
      }
      // A path that is no serial device (a file the output goes to) is
      // written like a parallel printer's.
      if (opened.device) opened.device->close();
      if (!opened.device && !target.from_override) return {};
      platform::Opened<platform::ByteDevice> output = devices.open_output(target.target);
      if (!output.device) return {};
      channel.attach(std::move(output.device));
      return channel;
    }
  }
  return {};
}
