// The real Devices: a target text becomes an append channel or a command
// pipe; serial lines open through termios.
#include "platform/os/devices.h"
#include "platform/os/devices_posix_internal.h"

namespace platform {
namespace {

class PosixDevices final : public Devices {
 public:
  Opened<ByteDevice> open_output(std::string_view target) override {
    if (target.starts_with('|')) return internal::open_command_pipe(target.substr(1));
    return internal::open_append_device(std::string(target));
  }
  Opened<SerialLine> open_serial(const std::string& path) override {
    return internal::open_serial_line(path);
  }
};

}  // namespace

Devices& posix_devices() {
  static PosixDevices devices;
  return devices;
}

}  // namespace platform
