// planifex: the calendar program. It takes no arguments; its database lives
// in the current directory (or the first directory on PATH that holds one).
#include <cstdio>

#include "main/main_loop.h"
#include "main/startup.h"
#include "platform/console.h"
#include "platform/signals.h"
#include "platform/terminal_console.h"

int main() {
  platform::signals_install();
  try {
    static platform::TerminalConsole terminal;
    platform::attach_console(terminal);
  } catch (const platform::TerminalError& error) {
    std::fprintf(stderr, "planifex: %s\n", error.what());
    return 1;
  }
  startup_run();
  main_loop();
}
