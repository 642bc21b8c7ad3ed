// The main screen's command loop: one pass repaints the weekday header and
// carries out one key or mouse click; the commands come from the command
// and key tables (main/commands.h). After every command the loop draws the
// month screen again from the month state (calendar/month_grid.h): the
// commands change what the month shows, the loop alone draws it, and the
// console writes only the cells that changed.
#include "main/main_loop.h"

#include <cstdint>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/title_lines.h"
#include "main/command_dispatch.h"
#include "main/program_state.h"
#include "platform/bios_keys.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

namespace keys = platform::keys;

// The text-mode mouse pointer: screen mask and cursor mask.
constexpr std::uint16_t kPointerScreenMask = 0xFFFF;
constexpr std::uint16_t kPointerCursorMask = 0x7700;

// A left click: the day under the pointer becomes the current day and the
// click counts as ENTER on it. Clicks outside the day cells or on empty
// cells are ignored.
CommandOutcome left_click(const MonthView& view) {
  const MouseStatus mouse = mouse_status();
  const auto& cells = grid_cells();
  for (int i = 0; i < kGridCells; ++i) {
    const GridCell& cell = cells[i];
    if (mouse.row < cell.row || mouse.row > cell.row + 2) continue;
    if (mouse.col < cell.col || mouse.col > cell.col + 10) continue;
    const int day = cell_day(view, i);
    if (day == 0) return records::kGoOn;
    mouse_hide();
    day_move_to(view, day);
    mouse_show();
    return command_key_run(keys::Enter);
  }
  return records::kGoOn;
}

}  // namespace

CommandOutcome main_key_dispatch(int key) {
  ProgramState& state = program_state();
  const MonthView view{state.settings, state.loop.calendar_window, state.day};
  if (key == kKeyMouseRight) key = keys::Esc;
  CommandOutcome outcome = records::kGoOn;
  if (key == kKeyMouseLeft) {
    outcome = left_click(view);
  } else {
    const records::Outcome<bool> navigated = month_navigate(view, key);
    if (!navigated) return navigated.error();
    if (*navigated) return records::kGoOn;
    outcome = command_key_run(key);
  }
  // After any other key, command or not: the same state draws the same
  // cells, so a key that ran nothing changes nothing on the screen.
  if (outcome) outcome = month_screen_refresh(view);
  return outcome;
}

CommandOutcome main_loop_pass() {
  ProgramState& state = program_state();
  weekday_header_draw(state.settings, state.loop.calendar_window);
  state.loop.hotkey_context = 1;
  mouse_show();
  mouse_cursor(kPointerScreenMask, kPointerCursorMask);
  return main_key_dispatch(kbd_get());
}

records::ProgramEnd main_loop() {
  for (;;) {
    CommandOutcome outcome = main_loop_pass();
    if (!outcome) return outcome.error();
  }
}
