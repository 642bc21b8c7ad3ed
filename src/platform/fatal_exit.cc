// Fatal exit: restore the terminal, print the message, end.
#include "platform/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

#include "platform/terminal_console.h"

namespace platform {

void fatal_exit(std::string_view message, int status) {
  TerminalConsole::restore_active();
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
  std::exit(status);
}

}  // namespace platform
