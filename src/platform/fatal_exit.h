// The way out after a fatal error: the terminal is given back first (if a
// terminal console is active), then the message goes to standard output
// (the system's fatal messages begin with a line feed) and the program ends
// with the given status.
#pragma once

#include <string_view>

namespace platform {

[[noreturn]] void fatal_exit(std::string_view message, int status);

}  // namespace platform
