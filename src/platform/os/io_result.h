// The outcome of a transfer to or from a device, a pipe or a serial line:
// how many bytes moved, and the operating system's error number when the
// transfer stopped short. The error is kept so that the caller can tell
// the user what went wrong (EIO, ENOSPC, EPIPE for a reader that went away)
// and a retry can go on after the bytes that did move. It is the layer's
// Result for a transfer: the count is kept beside the error, not instead of
// it, because a transfer cut short has moved some bytes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/os/error_text.h"

namespace platform {

// A device, pipe or line that takes no byte for this long is given up with
// ETIMEDOUT, and a print command that has not ended after it is asked
// about: the printers' time-out.
inline constexpr int kWriteStallMs = 5000;

struct IoResult {
  std::size_t done = 0;  // bytes moved, also when the transfer failed
  int error = 0;         // 0, or the errno value that stopped the transfer
  bool ok() const { return error == 0; }
  std::string text() const { return error_text(error); }
};

}  // namespace platform
