// Holds the active console backend.
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

namespace {
// Keeps one pointer to the backend in use, without owning it; console() ends the program with a
// message when none is attached, so attach_console must come first.
ConsoleBackend* active_backend = nullptr;
}

void attach_console(ConsoleBackend& backend) { active_backend = &backend; }
void detach_console() { active_backend = nullptr; }
bool console_attached() { return active_backend != nullptr; }

ConsoleBackend& console() {
  if (active_backend == nullptr) {
    std::fputs("\nNo console attached\n", stderr);
    std::abort();
  }
  return *active_backend;
}

}  // namespace platform
