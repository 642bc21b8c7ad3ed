// Ending the program on a fatal error.
#include "core/app_fatal.h"

#include "platform/os/fatal_exit.h"

void app_fatal(std::string_view message, int status) { platform::fatal_exit(message, status); }
