// Opening a print run's printer, and the printer error question asked
// whenever the channel reports that its bytes did not go.
#include "print/print_job.h"

#include <cctype>
#include <chrono>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "platform/os/os.h"
#include "platform/os/serial_speeds.h"
#include "print/printer_error.h"
#include "print/printer_ports.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"

namespace {

// How long one look at a print command that has not ended lasts before the
// screen, the clock and the signal flags are seen to again.
constexpr int kCommandLookMs = 50;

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

// Ctrl-Break seen while it lives, instead of the program's own answer to it.
class BreakTaken {
 public:
  BreakTaken() : previous_(kbd_break_handler_set([this] { seen_ = true; })) {}
  ~BreakTaken() { kbd_break_handler_set(previous_); }
  BreakTaken(const BreakTaken&) = delete;
  BreakTaken& operator=(const BreakTaken&) = delete;
  bool take() { return std::exchange(seen_, false); }

 private:
  KbdHandler previous_;
  bool seen_ = false;
};

}  // namespace

bool PrintJob::retry_asked() {
  if (printer_error_ask() == PrinterErrorAnswer::kRetry) return true;
  aborted_ = true;
  return false;
}

bool PrintJob::write(std::string_view bytes) {
  return write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

bool PrintJob::write(std::span<const std::uint8_t> bytes) {
  if (aborted_ || !channel_.is_open()) return false;
  PrinterSent sent = channel_.write(bytes);
  while (!sent) {
    if (!retry_asked()) {
      channel_.drop_unsent();
      return false;
    }
    sent = channel_.resend();
  }
  return true;
}

bool PrintJob::command_finished() {
  using Clock = std::chrono::steady_clock;
  BreakTaken interrupts;
  Clock::time_point ask_at = Clock::now() + std::chrono::milliseconds(platform::kWriteStallMs);
  for (;;) {
    if (const std::optional<PrinterSent> finished = channel_.finish_within(kCommandLookMs)) {
      return finished->ok();
    }
    kbd_tick();
    if (interrupts.take() || Clock::now() >= ask_at) {
      if (!retry_asked()) {
        channel_.stop();
        return false;
      }
      ask_at = Clock::now() + std::chrono::milliseconds(platform::kWriteStallMs);
    }
  }
}

void PrintJob::close() {
  if (!channel_.is_open()) return;
  // A command that was sent nothing had no job to refuse: the run gave up
  // before its first byte.
  while (!command_finished() && !aborted_ && channel_.has_job()) {
    for (;;) {
      if (!retry_asked()) return;
      if (channel_.restart_job()) break;
    }
  }
}

records::Outcome<PrintJob> printer_open(std::string_view port, std::string_view speed,
                                       PrinterUse use) {
  platform::LineSettings line;
  if (begins_com(port)) {
    const std::optional<std::uint32_t> bps = printer_speed(speed);
    if (!bps) return records::ProgramEnd{"\nInvalid speed set\n" + std::string(speed), 1};
    line.speed = *bps;
  }
  const bool text = use == PrinterUse::kNotes;
  const PrinterTarget target = printer_target(port);
  platform::Devices& devices = platform::os().devices();
  switch (target.kind) {
    case PrinterTarget::Kind::kNone: return PrintJob();
    case PrinterTarget::Kind::kOutput: {
      const bool command = target.target.starts_with('|');
      platform::Opened<platform::ByteDevice> opened = devices.open_output(target.target);
      if (!opened) {
        if (command) report_command_not_started(target.target, opened.error().number);
        return PrintJob();
      }
      return PrintJob(PrinterChannel(target.target, command, text, std::move(*opened)));
    }
    case PrinterTarget::Kind::kSerial: {
      platform::Opened<platform::SerialLine> opened = devices.open_serial(target.target);
      if (opened && (*opened)->is_terminal()) {
        if (!(*opened)->configure(line) && use != PrinterUse::kPhoneList) {
          win_error("Error setting port speed");
        }
        return PrintJob(PrinterChannel(target.target, text, std::move(*opened)));
      }
      // A path that is no serial device (a file the output goes to) is
      // written like a parallel printer's.
      if (opened) (*opened)->close();
      if (!opened && !target.from_override) return PrintJob();
      platform::Opened<platform::ByteDevice> output = devices.open_output(target.target);
      if (!output) return PrintJob();
      return PrintJob(PrinterChannel(target.target, false, text, std::move(*output)));
    }
  }
  return PrintJob();
}
