// The main screen's command loop and its key table.
#include "main/main_loop.h"

#include <cctype>
#include <string_view>

#include "app/app_state.h"
#include "app/help.h"
#include "main/commands.h"
#include "main/database_setup.h"
#include "main/main_menu.h"
#include "main/program_exit.h"
#include "app/month_grid.h"
#include "app/parameter_record.h"
#include "app/title_lines.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"

namespace {

namespace keys = platform::keys;

// How a command letter was typed.
enum class LetterWay { Plain, Ctrl, Alt };

struct Letter {
  char letter = 0;  // upper case, 0 when the key is no letter
  LetterWay way = LetterWay::Plain;
};

Letter letter_of(int key) {
  const int character = key & 0xFF;
  const int scan = (key >> 8) & 0xFF;
  if (std::isalpha(character))
    return {static_cast<char>(std::toupper(character)), LetterWay::Plain};
  if (character >= 1 && character <= 26 && key != keys::Enter && key != keys::Tab &&
      key != keys::Backspace && key != keys::CtrlEnter) {
    return {static_cast<char>('A' + character - 1), LetterWay::Ctrl};
  }
  if (character == 0) {
    for (char c = 'a'; c <= 'z'; ++c) {
      if (keys::scan_code_of(static_cast<unsigned char>(c)) == scan) {
        return {static_cast<char>(std::toupper(c)), LetterWay::Alt};
      }
    }
  }
  return {};
}

// Runs a command with the current help category pushed before and popped
// after it, so F1 inside shows the command's help and the main screen's
// category is back afterwards.
template <typename Command>
void with_help(Command&& command) {
  help_push_current();
  command();
  help_pop();
}

template <typename F, typename... Args>
void run_if(const F& entry, Args... args) {
  if (entry) entry(args...);
}

void leave_mode() {
  LoopState& state = loop_state();
  run_if(main_commands().leave_mode);
  state.copy_mode = 0;
  state.range_mode = 0;
  state.range_awaiting_start = 0;
  help_pop();
  help_category_set(1);
}

void enter_key() {
  LoopState& state = loop_state();
  MainCommands& commands = main_commands();
  if (state.range_mode) {
    run_if(commands.range_step);
  } else if (state.copy_mode) {
    run_if(commands.copy_to_day);
  } else if (commands.open_note) {
    with_help(commands.open_note);
  }
}

void letter_command(const Letter& typed) {
  MainCommands& commands = main_commands();
  switch (typed.letter) {
    case 'A':
      if (commands.alarm) with_help(commands.alarm);
      break;
    case 'F':
      if (commands.find) with_help(commands.find);
      break;
    case 'P':
      if (commands.print_note) with_help([&] { commands.print_note('P'); });
      break;
    case 'X':
      if (typed.way == LetterWay::Alt) {
        exit_to_dos(true);
      } else if (commands.export_note) {
        with_help(commands.export_note);
      }
      break;
    case 'I':
      if (commands.import_note) with_help(commands.import_note);
      break;
    case 'D':
      if (commands.delete_note) with_help([&] { commands.delete_note(true); });
      break;
    case 'C':
      if (typed.way != LetterWay::Ctrl) with_help(database_condense);
      break;
    case 'N':
      if (commands.range_start) {
        help_push_current();
        commands.range_start();
      }
      break;
    case 'S': run_if(commands.shell); break;
    case 'E': exit_to_dos(true); break;
    case 'O':
      if (commands.phone_list) with_help(commands.phone_list);
      break;
    case 'H':
      if (commands.holidays) with_help([&] { commands.holidays('F'); });
      break;
    case 'V':
      if (commands.holidays) with_help([&] { commands.holidays('V'); });
      break;
    case 'T':
      if (commands.setup) with_help(commands.setup);
      break;
    case 'L':
      if (commands.print_calendar) with_help(commands.print_calendar);
      break;
    case 'Y':
      if (commands.copy_start) {
        help_push_current();
        commands.copy_start();
      }
      break;
    case 'G': run_if(commands.go_to_date); break;
    default: break;
  }
}

// A left click: the day under the pointer becomes the current day and its
// note opens. Clicks outside the day cells or on empty cells are ignored.
void left_click() {
  const MouseStatus mouse = mouse_status();
  const auto& cells = grid_cells();
  for (int i = 0; i < kGridCells; ++i) {
    const GridCell& cell = cells[i];
    if (mouse.row < cell.row || mouse.row > cell.row + 2) continue;
    if (mouse.col < cell.col || mouse.col > cell.col + 10) continue;
    const int day = cell_day(i);
    if (day == 0) return;
    mouse_hide();
    day_move_to(day);
    mouse_show();
    enter_key();
    return;
  }
}

}  // namespace

void main_key_dispatch(int key) {
  if (key == kKeyMouseRight) key = keys::Esc;
  if (key == kKeyMouseLeft) {
    left_click();
    return;
  }
  if (month_navigate(key)) return;
  if (key == keys::Enter) {
    enter_key();
    return;
  }
  if (key == keys::Esc || key == 0x352F) {
    if (loop_state().copy_mode || loop_state().range_mode) {
      leave_mode();
    } else {
      main_menu_run();
    }
    return;
  }
  const Letter typed = letter_of(key);
  if (typed.letter != 0) letter_command(typed);
}

void main_loop_pass() {
  weekday_header_draw();
  loop_state().hotkey_context = 1;
  mouse_show();
  mouse_cursor(0xFFFF, 0x7700);
  main_key_dispatch(kbd_get());
}

void main_loop() {
  for (;;) main_loop_pass();
}
