// Ending the program on a fatal error.
#include "app/app_fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void app_fatal(std::string_view message, int status) {
  std::fflush(stdout);
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  std::exit(status);
}
