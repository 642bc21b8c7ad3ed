// The colours of the setup menus, from the settings: the menu colour
// (menu_fg on menu_bg without the blink bit), the same reversed for the bar,
// the border and the title, the description line (prompt_fg on prompt_bg)
// and the hot-key letters (menu_hotkey_attr).
#pragma once

#include "core/parameter_record.h"

struct SetupMenuColours {
  int menu = 0;
  int reversed = 0;
  int description = 0;
  int hotkey = 0;
};

SetupMenuColours setup_menu_colours(const ParameterRecord& settings);
