// Range mode: the start day, the end day, the export-or-print question and
// the walk over the days between, which the program installs.
#include <cstdint>
#include <utility>

#include "calendar/day_modes.h"
#include "calendar/day_operations.h"
#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "help/help.h"
#include "platform/os/state_reset.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/window.h"

namespace {

constexpr int kRangeHelp = 48;
constexpr int kMainScreenHelp = 1;
constexpr int kStartWindowTop = 3;
constexpr int kEndWindowTop = 20;
constexpr int kTitleAttr = 6;
constexpr std::string_view kTitle = "[ Press ESC to abort the Range function ]";

// The walk lives in a function-local static, built on first use, so code that runs during static
// initialisation can reach it whatever the order of the source files.
RangeWalk& installed_walk() {
  static RangeWalk walk;
  return walk;
}

const platform::StateReset range_walk_reset([] { installed_walk() = {}; });

// A single running number lets dates in different months or years be compared with a plain
// less-than.
std::int32_t number_of(const CalendarDate& date) {
  return day_number(date.month, date.day, date.year);
}

// "Export or Print notes (E/P)": E or P, nothing else ends the wait.
int export_or_print() {
  win_open(11, 23, 13, 55, kBorderDouble, 4, 0x70);
  win_print_at(0, 0, 0x70, " Export or Print notes (E/P) ");
  win_goto(0, 29);
  cur_show();
  // Starting at -1 makes the question run at least once, and a negative answer asks it again, so
  // the caller only gets zero or above.
  int choice = -1;
  while (choice < 0) choice = win_get_choice("EP", 0);
  win_close();
  return choice;
}

}  // namespace

// Replaces the walk installed before; with an empty one, range_step still asks its question but
// visits no days.
void range_walk_set(RangeWalk walk) { installed_walk() = std::move(walk); }

void range_start(LoopState& state) {
  day_modes::end_running_mode(state);
  help_category_set(kRangeHelp);
  day_modes::instruction_window_open(state, kStartWindowTop, kTitle, kTitleAttr,
                                     " Highlight the start date and press the ENTER key");
  state.range_mode = 1;
  state.range_awaiting_start = 1;
}

// Takes one chosen day per call: the first is kept in the state as the start, the next completes
// the range and runs the walk.
records::Outcome<> range_step(const CalendarDate day, LoopState& state) {
  if (state.range_awaiting_start) {
    day_modes::instruction_window_open(state, kEndWindowTop, kTitle, kTitleAttr,
                                       " Highlight the end date and press the ENTER key  ");
    state.range_first = day;
    state.range_awaiting_start = 0;
    return records::kGoOn;
  }
  day_modes::instruction_window_close(state);
  CalendarDate first = state.range_first;
  CalendarDate last = day;
  // The days may be picked in either order: 20 March then 5 March walks from 5 to 20 March.
  // Picking the same day twice leaves first equal to last.
  if (number_of(last) < number_of(first)) std::swap(first, last);
  const int choice = export_or_print();
  // The walk runs while range mode is still on.
  if (installed_walk()) {
    if (records::Outcome<> walked = installed_walk()(choice, first, last); !walked) return walked;
  }
  cur_hide();
  state.range_mode = 0;
  state.range_awaiting_start = 0;
  help_pop();
  help_category_set(kMainScreenHelp);
  return records::kGoOn;
}
