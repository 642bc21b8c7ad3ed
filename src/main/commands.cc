// The program's commands by their entry points.
#include "main/commands.h"

#include "editor/day_note.h"
#include "platform/os/state_reset.h"

MainCommands& main_commands() {
  static MainCommands commands;
  return commands;
}

namespace {
// No entry point filled in, as before commands_install.
const platform::StateReset commands_state([] { main_commands() = MainCommands{}; });
}  // namespace

void commands_install() {
  MainCommands& commands = main_commands();
  commands.open_note = note_edit_day;
}
