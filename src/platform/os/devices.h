// Opening devices: the printer channel (byte_device.h) and serial lines
// (serial_line.h). Which device stands for LPT1, PRN or COM1 is decided
// above this layer; here a target is already a path or a command.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/os/byte_device.h"
#include "platform/os/os_error.h"
#include "platform/os/serial_line.h"

namespace platform {

// An opened device, or why it could not be opened.
template <typename Device>
using Opened = OsResult<std::unique_ptr<Device>>;

class Devices {
 public:
  virtual ~Devices() = default;
  // The printer channel of a target text:
  //  - "|command": the command's words (split_command_words) are started
  //    through the Processes in use with a pipe as standard input and
  //    /dev/null as standard output and error (they would write over the
  //    screen); EINVAL when there are no words, the errno of the start when
  //    it cannot be started (ENOENT: no such program);
  //  - anything else: a path, opened for appending without becoming the
  //    controlling terminal; a file that does not exist is created (0666
  //    less the umask).
  virtual Opened<ByteDevice> open_output(std::string_view target) = 0;
  // A serial line on the device at path (see serial_line.h). A path that
  // opens but is no terminal device is given too: is_terminal() says so.
  virtual Opened<SerialLine> open_serial(const std::string& path) = 0;
};

// The real devices (open, write, termios).
Devices& posix_devices();

}  // namespace platform
