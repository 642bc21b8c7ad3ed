// The outcome of a transfer to or from a device, a pipe or a serial line:
// how many bytes moved, and the operating system's error number when the
// transfer stopped short. The error is kept so that the caller can tell
// the user what went wrong (EIO, ENOSPC, EPIPE for a reader that went away)
// and a retry can go on after the bytes that did move.
#pragma once

#include <cstddef>

namespace platform {

// A device, pipe or line that takes no byte for this long is given up with
// ETIMEDOUT, and a print command that has not ended after it is asked
// about: the printers' time-out.
inline constexpr int kWriteStallMs = 5000;

struct IoResult {
  std::size_t done = 0;  // bytes moved, also when the transfer failed
  int error = 0;         // 0, or the errno value that stopped the transfer
  bool ok() const { return error == 0; }
};

}  // namespace platform
