// The "Screen Colors Setup" menu: the monochrome toggle and one item per
// colour pair of the settings, each chosen in the colour chart, saved in the
// parameter record at once and shown at once on the calendar.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "records/store_ends.h"

// What the calendar screen redraws after a colour item (bits).
inline constexpr std::uint8_t kRedrawTitleLines = 1;  // the title lines
inline constexpr std::uint8_t kRedrawCalendar = 2;    // the calendar window recoloured and refilled
inline constexpr std::uint8_t kRedrawMonth = 4;       // every day of the month

// An item of the menu. A colour item edits the pair (bg, fg), or with fg
// null the whole attribute bg. The monochrome toggle and "Quit" edit none.
struct ColourMenuItem {
  int row;
  int col;
  std::string_view text;
  char letter;
  int help_category;
  std::string_view description;
  const ParameterField* bg = nullptr;
  const ParameterField* fg = nullptr;
  std::string_view chart_name{};
  std::uint8_t redraw = 0;
  bool blink_cleared = false;  // the chart starts on the attribute without its blink bit
};

std::span<const ColourMenuItem> colour_menu_items();

// Runs the menu until "Quit" or ESC.
records::Outcome<> colour_menu(ParameterRecord& settings, const LoopState& loop);

// Switches between the colour and the monochrome set (the whole set, every
// colour chosen before replaced), saves and redraws the calendar.
records::Outcome<> colours_toggle_monochrome(ParameterRecord& settings, const LoopState& loop);
