// Ending the program on a fatal error: the terminal is given back, the
// message (which begins with a line feed) goes to standard output, and the
// program ends with the status given.
#pragma once

#include <string_view>

[[noreturn]] void app_fatal(std::string_view message, int status);
