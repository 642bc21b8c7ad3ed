// Port names to devices (table in printer_ports.h), read through the
// operating system's environment and file interfaces.
#include "print/printer_ports.h"

#include <cctype>
#include <optional>

#include "platform/os/os.h"
#include "platform/os/path_search.h"

namespace {

// Turns a port name into a target: a kind, a device path or command, and a flag that is true when
// an environment variable chose it. printer_target matches the name, asks for the port's override
// first and falls back on a built-in choice only without one. A leading '|', as in this constant,
// marks a command to pipe to instead of a path.
constexpr std::string_view kQueueCommand = "|lp -o raw";

// Only a is upper-cased, so b must already be in capitals. Lengths must agree too: "COM1 " with a
// trailing blank does not match.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != b[i]) return false;
  }
  return true;
}

std::optional<std::string> override_of(std::string_view variable) {
  std::optional<std::string> value = platform::os().environment().get(variable);
  // A variable that is set but empty counts as not set.
  if (value && value->empty()) return std::nullopt;
  return value;
}

// The first of the device paths that exists, else the last one.
std::string device_path(std::string_view first, std::string_view second) {
  // Only existence is tested. The second path is returned unchecked, so the result may name a
  // device that is absent.
  if (platform::os().files().exists(std::string(first))) return std::string(first);
  return std::string(second);
}

// Looks for "lp" in the directories of PATH without running it.
bool print_system_present() {
  const std::optional<std::string> path = platform::os().environment().get("PATH");
  const std::vector<std::string> directories = platform::search_path_directories(path.value_or(""));
  return platform::directory_holding(platform::os().files(), directories, "lp").has_value();
}

// The print queue goes before the devices, even when a printer device exists.
std::string first_printer_default() {
  if (print_system_present()) return std::string(kQueueCommand);
  return device_path("/dev/usb/lp0", "/dev/lp0");
}

// The override when there is one, else the port's own device.
template <typename Default>
PrinterTarget output(std::optional<std::string> chosen, Default own_device) {
  // The default comes as a callable, so the search of PATH and the device tests run only when
  // there is no override.
  if (chosen) return {PrinterTarget::Kind::kOutput, std::move(*chosen), true};
  return {PrinterTarget::Kind::kOutput, own_device(), false};
}

}  // namespace

int printer_com_number(std::string_view port) {
  for (int n = 1; n <= 4; ++n) {
    if (same_name(port, "COM" + std::to_string(n))) return n;
  }
  return 0;
}

PrinterTarget printer_target(std::string_view port) {
  if (same_name(port, "LPT1")) {
    return output(override_of("PLANIFEX_LPT1"), first_printer_default);
  }
  if (same_name(port, "PRN")) {
    std::optional<std::string> chosen = override_of("PLANIFEX_PRN");
    // PRN follows LPT1's override when it has none of its own.
    if (!chosen) chosen = override_of("PLANIFEX_LPT1");
    return output(chosen, first_printer_default);
  }
  if (same_name(port, "LPT2")) {
    return output(override_of("PLANIFEX_LPT2"),
                  [] { return device_path("/dev/usb/lp1", "/dev/lp1"); });
  }
  if (const int com = printer_com_number(port); com != 0) {
    const std::optional<std::string> chosen = override_of("PLANIFEX_COM" + std::to_string(com));
    // A command cannot be opened as a serial line, so it becomes ordinary output. The lambda only
    // fills the parameter: chosen is set here.
    if (chosen && chosen->starts_with('|')) return output(chosen, [] { return std::string(); });
    if (chosen) return {PrinterTarget::Kind::kSerial, *chosen, true};
    // Device numbers start at 0, so COM1 is /dev/ttyS0 and COM4 is /dev/ttyS3.
    return {PrinterTarget::Kind::kSerial, "/dev/ttyS" + std::to_string(com - 1), false};
  }
  // An unknown name such as "LPT3" gives a default-constructed target.
  return {};
}
