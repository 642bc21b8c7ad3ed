// The setup menus' colours.
#include "setup/setup_colours.h"

#include "core/parameter_record.h"

SetupMenuColours setup_menu_colours(const ParameterRecord& p) {
  const int fg = p.byte(param::menu_fg);
  const int bg = p.byte(param::menu_bg);
  SetupMenuColours colours;
  // The mask drops the blink bit: a menu_bg of 11 gives 176, cut to 48, the same background as a
  // menu_bg of 3.
  colours.menu = fg + ((bg * 16) & 0x7F);
  colours.reversed = bg + ((fg * 16) & 0x7F);
  colours.description = p.prompt_colour();
  colours.hotkey = p.byte(param::menu_hotkey_attr);
  return colours;
}
