// The pieces of the real Devices, each in the file of its kind of device.
#pragma once

#include <termios.h>

#include <string>

#include "platform/os/devices.h"

namespace platform::internal {

// byte_device_posix.cc
Opened<ByteDevice> open_append_device(const std::string& path);
Opened<ByteDevice> open_command_pipe(std::string_view command_text);
// serial_line_posix.cc
Opened<SerialLine> open_serial_line(const std::string& path);
// The line settings a configure() makes from the current ones: raw, no flow
// control, CLOCAL and CREAD, and the speed and framing asked for (which
// serial_settings_check accepted).
termios serial_line_modes(termios modes, const LineSettings& settings);

}  // namespace platform::internal
