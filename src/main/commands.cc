// The program's commands by their entry points.
#include "main/commands.h"

#include "editor/day_note.h"

MainCommands& main_commands() {
  static MainCommands commands;
  return commands;
}

void commands_install() {
  MainCommands& commands = main_commands();
  commands.open_note = note_edit_day;
}
