// The main menu: its items, descriptions and help categories, and the
// dispatch of the chosen command.
#include "main/main_menu.h"

#include <string>
#include <string_view>

#include "app/app_state.h"
#include "app/help.h"
#include "main/commands.h"
#include "main/database_setup.h"
#include "main/program_exit.h"
#include "app/parameter_record.h"
#include "app/title_lines.h"
#include "screen/menu.h"
#include "screen/window.h"

namespace {

struct MenuEntry {
  int row;
  int col;
  std::string_view text;
  char letter;
  int help_category;
  int leading_blanks;
  std::string_view description;
};

constexpr MenuEntry kMainMenu[] = {
    {0, 1, "Alarm", 'A', 2, 34, "Set alarm"},
    {0, 8, "Find", 'F', 3, 30, "Find a text string"},
    {0, 14, "Prtnote", 'P', 4, 22, "Send today's notes to the printer"},
    {0, 23, "eXport", 'X', 6, 22, "Export today's notes to ASCII file"},
    {0, 31, "Import", 'I', 7, 20, "Import ASCII file into today's notes"},
    {0, 39, "Delete", 'D', 8, 24, "Delete Highlighted day's notes"},
    {0, 47, "Condense", 'C', 9, 20, "Remove unused space from the database"},
    {0, 57, "raNge", 'N', 48, 22, "Print or export a range of notes"},
    {0, 64, "Shell", 'S', 11, 28, "Temporarily exit to DOS"},
    {0, 72, "Exit", 'E', 12, 21, "Terminate PLANIFEX and return to DOS"},
    {1, 2, "phOne list", 'O', 10, 23, "View or edit the telephone list"},
    {1, 14, "fixed Holiday", 'H', 16, 6,
     "Set a holiday that occurs on the same date of the month every year"},
    {1, 29, "Variable holiday", 'V', 23, 6,
     "Set a holiday that occurs on different dates of the month each year"},
    {1, 57, "seTup", 'T', 39, 27, "Set calendar parameters"},
    {1, 64, "prtcaL", 'L', 24, 31, "Print calendar"},
    {1, 72, "copY", 'Y', 47, 28, "Copy note to other days"},
};

template <typename F, typename... Args>
void run_if(const F& entry, Args... args) {
  if (entry) entry(args...);
}

// Runs the command of a menu tag. Returns false for the commands that keep
// the pushed help category until their mode ends.
bool menu_command(int tag) {
  MainCommands& commands = main_commands();
  switch (tag) {
    case 'A': run_if(commands.alarm); break;
    case 'F': run_if(commands.find); break;
    case 'P': run_if(commands.print_note, 'P'); break;
    case 'X': run_if(commands.export_note); break;
    case 'I': run_if(commands.import_note); break;
    case 'D': run_if(commands.delete_note, false); break;
    case 'C': database_condense(); break;
    case 'N':
      if (!commands.range_start) return true;
      commands.range_start();
      return false;
    case 'S': run_if(commands.shell); break;
    case 'E': exit_to_dos(false); break;
    case 'O': run_if(commands.phone_list); break;
    case 'H': run_if(commands.holidays, 'F'); break;
    case 'V': run_if(commands.holidays, 'V'); break;
    case 'T': run_if(commands.setup); break;
    case 'L': run_if(commands.print_calendar); break;
    case 'Y':
      if (!commands.copy_start) return true;
      commands.copy_start();
      return false;
    default: break;
  }
  return true;
}

}  // namespace

void main_menu_run() {
  loop_state().hotkey_context = 0;
  help_push(1);
  weekday_header_draw();

  const ParameterRecord& p = parameters();
  const int window_attr = p.byte(param::menu_fg) | ((p.byte(param::menu_bg) * 16) & 0x7F);
  const int bar_attr = p.byte(param::menu_bg) | ((p.byte(param::menu_fg) * 16) & 0x7F);
  const int prompt_attr = p.prompt_colour();
  menu_begin(0, 1, 2, 78, kBorderNone, window_attr, window_attr);
  for (const MenuEntry& entry : kMainMenu) {
    menu_item(entry.row, entry.col, entry.text, entry.letter, entry.letter, 0, {}, 0,
              entry.help_category);
    menu_item_text(2, 0, prompt_attr,
                   std::string(entry.leading_blanks, ' ') + std::string(entry.description));
  }
  menu_end('E', 7, 0, 0, window_attr, p.byte(param::menu_hotkey_attr), 7, bar_attr);

  const int tag = menu_get();
  if (tag == -1) {
    help_pop();
    return;
  }
  weekday_header_draw();
  if (menu_command(tag)) help_pop();
}
