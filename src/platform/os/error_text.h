// The operating system's error numbers as the program words them in its
// messages: the system's text with a small first letter ("permission
// denied", "no space left on device", "read-only file system").
#pragma once

#include <string>

namespace platform {

// The error of an open refused because the name is not a regular file (a
// FIFO, a socket, a device where a file belongs): a number of the
// program's own, above the system's, that error_text words as such.
inline constexpr int kErrorNotRegularFile = 0x4E52;

std::string error_text(int error);

}  // namespace platform
