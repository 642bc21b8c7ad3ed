// The help state, one of the program's named globals: the help definition
// and the category stack. The current category itself is the window kit's
// (win_help_category). Shared by help_state.cc (definition, stack) and
// help_show.cc (the window).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "help/help.h"

namespace help {

struct HelpDefinition {
  bool defined = false;
  std::string file_name;  // base name upper-cased
  int hot_key = 0;
  int window_attr = 4;
  int text_attr = 0x0E;
  int item_attr = 0x0E;
  int selected_attr = 0x74;
  std::function<void()> open_routine;
  int top = 3;
  int left = 8;
  int bottom = 23;
  int right = 72;
  int border_type = 1;
  bool titles_on = true;
};

struct HelpState {
  HelpDefinition definition;
  std::array<std::uint16_t, kStackSize> stack{};
  int top = -1;  // index of the top entry, -1 when empty
};

HelpState& state();

// The help file name as the definition keeps it: the base name upper-cased.
std::string upper_base_name(const char* file_name);

}  // namespace help
