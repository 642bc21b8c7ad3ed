// Fatal exit: give the terminal back, print the message, end.
#include "platform/os/fatal_exit.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {

// Registered by the terminal console; the one piece of state of this file.
TerminalRestore terminal_restore = nullptr;

}  // namespace

void fatal_exit_restore_set(TerminalRestore restore) { terminal_restore = restore; }

void end_message_write(std::string_view message) {
  if (terminal_restore != nullptr) terminal_restore();
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

void fatal_exit(std::string_view message, int status) {
  end_message_write(message);
  std::exit(status);
}

}  // namespace platform
