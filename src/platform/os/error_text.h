// The operating system's error numbers as the program words them in its
// messages: the system's text with a small first letter ("permission
// denied", "no space left on device", "read-only file system").
#pragma once

#include <string>

namespace platform {

std::string error_text(int error);

}  // namespace platform
