// Writing every byte to a descriptor, for the files of platform/os that
// write to pipes and devices. A reader that went away gives EPIPE: SIGPIPE
// is held back during the write and a SIGPIPE the write raised is taken, so
// that a refused write never ends the program, whatever the program does
// with SIGPIPE.
#pragma once

#include <cstdint>
#include <span>

#include "platform/os/io_result.h"

namespace platform::internal {

// Retries short writes and EINTR; stops at the first other error.
IoResult write_all(int fd, std::span<const std::uint8_t> bytes);

}  // namespace platform::internal
