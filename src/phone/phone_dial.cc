// The dial sequence: line set-up, modem reset, the dial command, the wait for
// the user, the hang-up. The modem's answers are shown as they arrive; the
// keyboard and the receive ring are polled in turn, so both stay live.
#include "phone/phone_dial.h"

#include <cstdio>

#include "core/parameter_record.h"
#include "phone/serial_port.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

constexpr std::string_view kReset = "ATZ\r";
constexpr std::string_view kHangUp = "ATH\r";
constexpr std::string_view kDialTitle = " Press ESC to disconnect modem ";
// The reset is answered once its second line feed has arrived (the blank
// line before "OK" and the one that ends it).
constexpr int kResetLineFeeds = 2;

// While it lives, Ctrl-Break and the end of the terminal close the dial's
// line (which gives the device back its settings) before their own handling,
// which sends the end up to main through the dial.
class LineClosedOnBreak {
 public:
  explicit LineClosedOnBreak(SerialDriver& driver)
      : previous_break_(kbd_break_handler_set({})),
        previous_terminate_(kbd_terminate_handler_set({})) {
    kbd_break_handler_set(closing(driver, previous_break_));
    kbd_terminate_handler_set(closing(driver, previous_terminate_));
  }
  ~LineClosedOnBreak() {
    kbd_break_handler_set(previous_break_);
    kbd_terminate_handler_set(previous_terminate_);
  }
  LineClosedOnBreak(const LineClosedOnBreak&) = delete;
  LineClosedOnBreak& operator=(const LineClosedOnBreak&) = delete;

 private:
  static KbdHandler closing(SerialDriver& driver, KbdHandler then) {
    return [&driver, then] {
      serial_close(driver, kModemEntry);
      if (then) then();
    };
  }

  KbdHandler previous_break_;
  KbdHandler previous_terminate_;
};

// A message about the port in its window until a key is pressed.
void dial_message(std::string_view text) {
  WindowGuard window(win_open(3, 18, 8, 60, kBorderDouble, 0x70, 0x70));
  win_puts(text);
  kbd_get();
}

bool esc_pressed() { return kbd_ready() != 0 && kbd_get() == platform::keys::Esc; }

// Shows what the modem sends until `done` says the byte ends the wait; true
// when the user pressed ESC first.
template <typename Done>
bool show_answer(SerialDriver& driver, Done done) {
  for (;;) {
    if (esc_pressed()) return true;
    if (serial_pending(driver) == 0) continue;
    const int byte = serial_get(driver);
    win_putc(byte);
    if (done(byte)) return false;
  }
}

}  // namespace

std::string dial_command(char dial_mode, std::string_view number) {
  std::string command = "ATDX ";
  command[3] = dial_mode;
  command += number;
  const std::size_t first = command.find_first_not_of(' ');
  const std::size_t last = command.find_last_not_of(' ');
  command = first == std::string::npos ? std::string() : command.substr(first, last - first + 1);
  return command + '\r';
}

std::string dial_no_modem_text(unsigned port_base) {
  char text[48];
  std::snprintf(text, sizeof text, "There appears to be no modem at %x", port_base);
  return text;
}

void phone_dial(std::string_view number, const ParameterRecord& settings) {
  const std::uint16_t base = settings.word(param::modem_port_base);
  SerialDriver driver(
      {base, settings.word(param::modem_irq_mask), settings.word(param::modem_irq_vector)});
  // The table entry of the address; an address of no COM port is tried as
  // entry 1, which serial_open gives the modem's settings.
  const int port = serial_port_number(base);
  const int entry = port == 0 ? kModemEntry : port - 1;
  const int line = serial_set_line(
      driver, entry, settings.word(param::modem_speed), settings.word(param::modem_parity),
      settings.word(param::modem_data_bits), settings.word(param::modem_stop_bits));
  if (line == -1) return dial_message(dial_no_modem_text(base));
  if (line != 0) return dial_message(kDialSetupNotCorrect);
  // The port that the set-up answered may still fail to open (entry 1 is the
  // modem's own address from here on): nothing is sent then.
  if (serial_open(driver, kModemEntry) != 0) {
    serial_close(driver, kModemEntry);
    return dial_message(dial_no_modem_text(base));
  }

  const LineClosedOnBreak closed_on_break(driver);
  serial_send_string(driver, kReset);
  {
    WindowGuard window(win_open(3, 20, 8, 58, kBorderDouble, 15, 15));
    win_title(kDialTitle, kTitleCentre, 14);
    int line_feeds = 0;
    const bool aborted = show_answer(
        driver, [&](int byte) { return byte == '\n' && ++line_feeds == kResetLineFeeds; });
    if (!aborted) {
      serial_pause();
      serial_send_string(driver,
                         dial_command(static_cast<char>(settings.byte(param::dial_mode)), number));
      // ESC here, too, waits for the key below: the user hangs up by it.
      show_answer(driver, [](int byte) { return byte == '\r'; });
      win_putc('\n');
      kbd_get();
    }
    serial_send_string(driver, kHangUp);
    serial_pause();
  }
  serial_close(driver, kModemEntry);
}
