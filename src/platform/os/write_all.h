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

// Retries short writes and EINTR; stops at the first other error. A
// descriptor that is non-blocking is waited on with poll() while it has no
// room, and given up with ETIMEDOUT once no byte has moved for stall_ms.
IoResult write_all(int fd, std::span<const std::uint8_t> bytes, int stall_ms = kWriteStallMs);

}  // namespace platform::internal
