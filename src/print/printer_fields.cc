// The port check with its "Speed" list and the printer name list.
#include "print/printer_fields.h"

#include <array>
#include <string>
#include <vector>

#include "core/parameter_record.h"
#include "platform/bios_keys.h"
#include "platform/os/serial_speeds.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

constexpr int kListAttr = 0x70;

// A text of blanks alone gives an empty view. The view returned points into the caller's text, so
// it must not outlive that text.
std::string_view without_trailing_blanks(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// The entry the list starts on: the one that holds the setting, else the
// first.
int initial_entry(const std::vector<std::string>& entries, std::string_view setting) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Both sides are trimmed because list entries are blank-padded while a setting may be held
    // without its padding: the entry "1200 " matches the setting "1200".
    if (without_trailing_blanks(entries[i]) == without_trailing_blanks(setting)) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

void push_typed(std::string_view text) {
  // The cast keeps a byte above 0x7F from turning into a negative key code where char is signed.
  for (const char ch : text) kbd_push(static_cast<unsigned char>(ch));
}

}  // namespace

int printer_port_check(std::string_view text, ParameterRecord& settings) {
  const std::string_view port = without_trailing_blanks(text);
  if (port == "LPT1" || port == "LPT2" || port == "PRN") return 0;
  if (port != "COM1" && port != "COM2" && port != "COM3" && port != "COM4") return 1;
  // The serial printer's speeds, each as the field holds it: five characters.
  static const std::vector<std::string> kSpeeds = [] {
    std::vector<std::string> speeds;
    for (const platform::SerialSpeedRow& row : platform::kSerialSpeeds) {
      if (!row.printer) continue;
      std::string text = std::to_string(row.bits_per_second);
      // Pads a short number on the right, so 300 becomes "300  "; resize would also cut a number
      // of more than five digits.
      text.resize(5, ' ');
      speeds.push_back(text);
    }
    return speeds;
  }();
  const int chosen =
      win_pick({4, 55, 11, 61, kBorderSingle, kListAttr, kListAttr}, kSpeeds,
               initial_entry(kSpeeds, settings.text(param::serial_printer_speed)), "Speed");
  // Leaving here, before set_text, keeps the speed that was set earlier.
  if (chosen < 0) return 1;
  settings.set_text(param::serial_printer_speed, kSpeeds[static_cast<std::size_t>(chosen)]);
  return 0;
}

void printer_name_pick() {
  static const std::vector<std::string> kNames = {"Epson       ", "HP Laserjet ", "UNDEFINED   "};
  // What each name types into the setup string field after it.
  static const std::array<std::string_view, 3> kSetupTexts = {"<15>                ",
                                                              "<Download Font>     ", ""};
  // Opens on the first name whatever the setting holds, unlike the speed list, which opens on the
  // current speed.
  const int chosen = win_pick({4, 50, 8, 63, kBorderSingle, kListAttr, kListAttr}, kNames, 0);
  if (chosen < 0) {
    kbd_push(platform::keys::Esc);
    return;
  }
  const auto entry = static_cast<std::size_t>(chosen);
  push_typed(kNames[entry]);
  push_typed("   \r\n");
  // The last name is recognised by its position alone: with three names, entry 2 takes the other
  // branch. A name added to the list therefore has to go before "UNDEFINED", with its setup text
  // at the same index in kSetupTexts.
  if (entry + 1 < kNames.size()) {
    push_typed(kSetupTexts[entry]);
  } else {
    // Fifteen blanks leave the last five of the field's 20 positions as they were, and Home then
    // puts the cursor back at the start, ready for typing a setup string.
    push_typed(std::string(15, ' '));
    kbd_push(platform::keys::Home);
  }
}
