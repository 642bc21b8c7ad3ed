// The two-row main menu over the title lines.
#pragma once

#include "main/commands.h"

// Opens the menu; runs the chosen command, or returns on ESC. Gives back the
// command's outcome. The menu takes its colours from the context's settings.
CommandOutcome main_menu_run(const CommandContext& context);
