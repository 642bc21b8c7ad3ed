// The setup menu: a menu window at screen rows 9-18, columns 22-58; the
// descriptions on inside row 6 (two rows of 35 columns). The bar starts on
// the first item each time the menu is built.
#include "setup/setup_menu.h"

#include <array>

#include "editor/editor_keys_setup.h"
#include "screen/cursor.h"
#include "screen/menu.h"
#include "screen/window.h"
#include "setup/colour_menu.h"
#include "setup/printer_items.h"
#include "setup/setup_colours.h"

namespace {

// Counted from the first row inside the border: screen row 10 + 6 = 16.
constexpr int kDescriptionRow = 6;
constexpr int kDisabledAttr = 7;

// clang-format off
constexpr std::array<SetupMenuItem, 7> kItems = {{
  {1, 4, "Nag string", 'N', 25,
   " Define characters for unfinished           TO DO list items         "},
  {1, 19, "notes Printer", 'P', 58,
   " Define the printer to be used for            printing notes         "},
  {2, 4, "caL printer", 'L', 58,
   " Define the printer to be used for        printing the calendar      "},
  {2, 19, "pHone setup", 'H', 59,
   " Define phone list printer & modem  Port,Speed,Parity,Bits,Puls/Tone "},
  {3, 4, "Screen colors", 'S', 60,
   "       Define screen colors                                          "},
  {3, 19, "Editor setup", 'E', 61,
   " Define editor parameters:          Keys                             "},
  {4, 4, "Quit", 'Q', 62,
   "          Quit setup and             return to the calendar display  "},
}};
// clang-format on

// Builds and runs the menu once; the chosen letter, -1 on ESC.
int setup_menu_choose(const ParameterRecord& settings) {
  const SetupMenuColours colours = setup_menu_colours(settings);
  // The border leaves 8 rows of 35 columns inside, so a 69-character description fills one row and
  // 34 columns of the next.
  menu_begin(9, 22, 18, 58, kBorderSingle, colours.reversed, colours.menu);
  win_title("[ Planifex Setup ]", kTitleCentre, colours.reversed);
  for (const SetupMenuItem& item : kItems) {
    // The letter is passed twice, and setup_menu switches on these same letters, so a changed
    // letter needs its case there changed too.
    menu_item(item.row, item.col, item.text, item.letter, item.letter, 0, {}, 0,
              item.help_category);
    // The call names no item: the text goes with the item added just before, so the two calls must
    // stay in this order.
    menu_item_text(kDescriptionRow, 0, colours.description, item.description);
  }
  menu_end(kItems.front().letter, kMenuAcross | kMenuUpDown | kMenuWrap, 0, kMenuTextLeft,
           colours.menu, colours.hotkey, kDisabledAttr, colours.reversed);
  return menu_get();
}

}  // namespace

// The span views a constant array of static duration, so it stays valid as long as the program
// runs.
std::span<const SetupMenuItem> setup_menu_items() { return kItems; }

records::Outcome<> setup_menu(ParameterRecord& settings, const LoopState& loop) {
  for (;;) {
    const int choice = setup_menu_choose(settings);
    if (choice == -1 || choice == 'Q') break;
    // Starts as success, so that a choice without a case just brings the menu up again.
    records::Outcome<> item = records::kGoOn;
    switch (choice) {
      case 'N': item = nag_string_dialog(settings); break;
      case 'P': item = setup_notes_printer(settings); break;
      case 'L': item = setup_calendar_printer(settings); break;
      case 'H': item = setup_phone_and_modem(settings); break;
      case 'S': item = colour_menu(settings, loop); break;
      case 'E': item = editor_keys_setup(settings); break;
      default: break;
    }
    // A failed item ends the menu at once with its error, without the cur_hide below.
    if (!item) return item;
  }
  cur_hide();
  return records::kGoOn;
}
