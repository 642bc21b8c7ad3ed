// The colour menu: a menu window at screen rows 8-19, columns 20-59, rebuilt
// after every action so that it shows the colours chosen; its descriptions
// on inside row 8 (two rows of 38 columns). The bar starts on
// "Calendar color".
#include "setup/colour_menu.h"

#include <array>
#include <string>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/month_screen.h"
#include "core/parameters_io.h"
#include "screen/cursor.h"
#include "screen/menu.h"
#include "screen/window.h"
#include "setup/colour_chart.h"
#include "setup/setup_colours.h"

namespace {

// These letters must match the ones in kItems, because each item's letter is also the value its
// choice returns.
constexpr char kMonochrome = 'R';
constexpr char kQuit = 'Q';
constexpr char kFirstItem = 'C';
constexpr int kDescriptionRow = 8;
constexpr int kChartTop = 4;
constexpr int kChartLeft = 25;
constexpr int kDisabledAttr = 7;

// clang-format off
constexpr std::array<ColourMenuItem, 12> kItems = {{
  {1, 19, "monochRome", 'R', 64,
   "    Toggle color/monochrome display                                       "},
  {1, 2, "Calendar color", 'C', 65,
   "       Define colors for the main                calendar display         ",
   &param::calendar_bg, &param::calendar_fg, "Calendar Color", kRedrawCalendar},
  {2, 2, "Menu color", 'M', 66,
   "        Define colors for the                  main calendar menu         ",
   &param::menu_bg, &param::menu_fg, "Menu Color", 0, true},
  {2, 19, "calendar Header", 'H', 67,
   "     Define colors for the top two      lines on the main calendar display ",
   &param::header_bg, &param::header_fg, "Calendar Header Color", kRedrawTitleLines},
  {3, 2, "hOliday color", 'O', 68,
   "    Set colors for holidays on the           main calendar display        ",
   &param::holiday_bg, &param::holiday_fg, "Holiday Color", kRedrawTitleLines | kRedrawMonth},
  {3, 19, "cAlendar highlight", 'A', 69,
   "Set colors for the highlighted day on        the main calendar display     ",
   &param::highlight_bg, &param::highlight_fg, "Calendar Hilite Color",
   kRedrawTitleLines | kRedrawMonth},
  {4, 2, "Item prompt", 'I', 70,
   "   Define colors for the explanation          line of menu displays        ",
   &param::prompt_bg, &param::prompt_fg, "Item Prompt Color", kRedrawTitleLines},
  {4, 19, "meNu hotkey", 'N', 71,
   "      Define colors for hot-keys            on the main calendar menu     ",
   &param::menu_hotkey_attr, nullptr, "Menu Hotkey Color", kRedrawTitleLines},
  {5, 2, "Editor color", 'E', 72,
   "   Set colors for the editor screen                                       ",
   &param::editor_bg, &param::editor_fg, "Editor Color", kRedrawTitleLines},
  {5, 19, "editor hiLite", 'L', 73,
   "   Set colors for lines highlighted             in the editor             ",
   &param::editor_hilite_bg, &param::editor_hilite_fg, "Editor Highlight", kRedrawTitleLines},
  {6, 2, "editor Title", 'T', 74,
   "    Set colors for the editor title                                       ",
   &param::editor_title_bg, &param::editor_title_fg, "Editor Title Color", kRedrawTitleLines},
  {6, 19, "Quit", 'Q', 75,
   "       Return to the setup menu                                           "},
}};
// clang-format on

// A new calendar colour: every cell as a fresh fill draws it. The month
// screen is drawn now, under the menu, by main's drawing.
records::Outcome<> calendar_recolour_and_fill(const LoopState& loop) {
  // Having no calendar window counts as success, so the colour is still saved and the menu goes
  // on.
  if (loop.calendar_window == 0) return records::kGoOn;
  // The reset must come before the drawing, so that no cell is drawn with a look kept from the old
  // colours.
  month_looks_reset();
  return month_screen_show();
}

// Takes one branch only, the widest redraw first. A holiday colour carries kRedrawTitleLines |
// kRedrawMonth, 1 | 4 = 5: the month branch returns and the title line test is not reached. The
// menu colour carries 0 and redraws nothing.
records::Outcome<> calendar_redraw(std::uint8_t redraw, const LoopState& loop) {
  if (loop.calendar_window == 0) return records::kGoOn;
  if (redraw & kRedrawCalendar) return calendar_recolour_and_fill(loop);
  if (redraw & kRedrawMonth) {
    // The title lines come with the month screen.
    month_fill_over();
    return month_screen_show();
  }
  if (redraw & kRedrawTitleLines) title_lines_show();
  return records::kGoOn;
}

// Chooses the item's colours in the chart; saved and redrawn either way.
records::Outcome<> colour_item_run(const ColourMenuItem& item, ParameterRecord& p,
                                   const LoopState& loop) {
  int attribute = item.fg != nullptr ? p.attribute(*item.bg, *item.fg) : p.byte(*item.bg);
  // Only the local copy loses the blink bit (0x9E becomes 0x1E). After ESC the record still holds
  // its old background byte.
  if (item.blink_cleared) attribute &= 0x7F;
  if (colour_chart_pick(attribute, kChartTop, kChartLeft, item.chart_name)) {
    if (item.fg != nullptr) {
      // The chart gives bg * 16 + fg with bg 0-7 and fg 0-15, so the division takes the pair apart
      // again: 0x1E is 30, stored as background 1 and foreground 14.
      p.set_byte(*item.bg, static_cast<std::uint8_t>(attribute / 16));
      p.set_byte(*item.fg, static_cast<std::uint8_t>(attribute % 16));
    } else {
      p.set_byte(*item.bg, static_cast<std::uint8_t>(attribute));
    }
  }
  // Runs after ESC too, so other changes held only in memory are written as well. A failed save
  // returns before the redraw, with the new colours already in p.
  if (records::Outcome<> saved = parameters_save(p); !saved) return saved;
  return calendar_redraw(item.redraw, loop);
}

// Builds and runs the menu once; the chosen letter, -1 on ESC.
int colour_menu_choose(const ParameterRecord& settings) {
  // Worked out from the settings on every call, which is how a menu colour just chosen shows when
  // the menu comes back.
  const SetupMenuColours colours = setup_menu_colours(settings);
  // The inside is 10 rows (0-9) of 38 columns, so a description starting on row 8 has the last two
  // rows and runs on to the second after 38 characters.
  menu_begin(8, 20, 19, 59, kBorderSingle, colours.reversed, colours.menu);
  win_title("[ Screen Colors Setup ]", kTitleCentre, colours.reversed);
  for (const ColourMenuItem& item : kItems) {
    menu_item(item.row, item.col, item.text, item.letter, item.letter, 0, {}, 0,
              item.help_category);
    menu_item_text(kDescriptionRow, 0, colours.description, item.description);
  }
  // The starting item is named by its letter, since the first entry of kItems is the monochrome
  // toggle.
  menu_end(kFirstItem, kMenuAcross | kMenuUpDown | kMenuWrap, 0, kMenuTextLeft, colours.menu,
           colours.hotkey, kDisabledAttr, colours.reversed);
  return menu_get();
}

}  // namespace

std::span<const ColourMenuItem> colour_menu_items() { return kItems; }

// Any flag byte other than 'Y' counts as colour and leads to the monochrome set. The set functions
// also change the flag, so the next call goes the other way.
records::Outcome<> colours_toggle_monochrome(ParameterRecord& p, const LoopState& loop) {
  if (p.byte(param::monochrome) == 'Y') {
    colours_set_colour(p);
  } else {
    colours_set_monochrome(p);
  }
  if (records::Outcome<> saved = parameters_save(p); !saved) return saved;
  // A whole set has changed, so this goes straight to the full redraw without looking at redraw
  // bits.
  return calendar_recolour_and_fill(loop);
}

records::Outcome<> colour_menu(ParameterRecord& settings, const LoopState& loop) {
  for (;;) {
    const int choice = colour_menu_choose(settings);
    if (choice == -1 || choice == kQuit) break;
    // Stays in place when the choice matches no item, and the menu is then simply built again.
    records::Outcome<> done = records::kGoOn;
    if (choice == kMonochrome) {
      done = colours_toggle_monochrome(settings, loop);
    } else {
      for (const ColourMenuItem& item : kItems) {
        // The letters in kItems are unique, so at most one item runs. The test of bg keeps out
        // items without colours, whose null pointer colour_item_run would dereference.
        if (item.letter == choice && item.bg != nullptr) done = colour_item_run(item, settings, loop);
      }
    }
    // A failed save or redraw ends the menu and is passed to the caller.
    if (!done) return done;
    // The chart shows the cursor again as it closes, so it has to be hidden before the next menu.
    cur_hide();
  }
  cur_hide();
  return records::kGoOn;
}
