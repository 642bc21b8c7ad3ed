// The end's message: give the terminal back, then write.
#include "platform/os/end_message.h"

#include <cstdio>

namespace platform {

namespace {

// Registered by the terminal console; the one piece of state of this file.
TerminalRestore terminal_restore = nullptr;

}  // namespace

void end_message_restore_set(TerminalRestore restore) { terminal_restore = restore; }

void end_message_write(std::string_view message) {
  if (terminal_restore != nullptr) terminal_restore();
  std::fwrite(message.data(), 1, message.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
