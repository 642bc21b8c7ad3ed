// The "Planifex Setup" menu, which gathers every setting of the program:
// the nag string, the notes and calendar printers, the phone printer with
// the modem, the screen colours and the editor keys. Each change is written
// to the parameter record at once.
#pragma once

#include <span>
#include <string_view>

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// An item of the setup menu.
struct SetupMenuItem {
  int row;
  int col;
  std::string_view text;
  char letter;
  int help_category;
  std::string_view description;
};

std::span<const SetupMenuItem> setup_menu_items();

// Runs the menu until "Quit" or ESC; the menu is built again after every
// action, so that it shows the colours chosen meanwhile.
// The settings are changed in place; the calendar (the loop's window, the
// highlighted day's month) is drawn again in new colours.
records::Outcome<> setup_menu(ParameterRecord& settings, const LoopState& loop);

// "Nag string": the to-do marker in an "[ Enter String ]" window, one field
// of 19 characters over the nag_string setting (a longer one is cut to 19
// as the field shows it). The field's text is written back and saved however
// the window is left.
records::Outcome<> nag_string_dialog(ParameterRecord& settings);
