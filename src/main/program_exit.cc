// The exit command and the end of the program on Ctrl-Break or termination.
#include "main/program_exit.h"

#include <cctype>
#include <string>

#include "core/app_state.h"
#include "core/title_lines.h"
#include "main/calendar_vdir.h"
#include "main/clean_end.h"
#include "main/command_dispatch.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "records/database_upkeep.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/window.h"

namespace {

// Ends a run in two ways that meet in program_leave(): the exit command, which may ask first and
// clears the screen, and a request to end, which asks nothing. Both sync the calendar before the
// database is closed. The directory and cursor shape they restore must have been stored by
// start_directory_remember() earlier; until then the path is empty and the shape normal.
constexpr std::uint16_t kNormalCursorShape = 0x0607;

std::string& start_path() {
  static std::string path;
  return path;
}

std::uint16_t& start_cursor_shape() {
  static std::uint16_t shape = kNormalCursorShape;
  return shape;
}

// No start directory remembered and the normal cursor shape.
const platform::StateReset start_state([] {
  start_path().clear();
  start_cursor_shape() = kNormalCursorShape;
});

void return_to_start_directory() {
  // An empty path means none was remembered or it could not be read; the program then stays where
  // it is.
  if (!start_path().empty()) platform::os().files().change_directory(start_path());
}

// Y, y or ENTER alone: 1; ESC, N or n: 0; anything else: ask again.
bool exit_confirmed() {
  for (;;) {
    cur_show();
    win_open(11, 27, 13, 53, kBorderDouble, 4, 15);
    // The backspace puts the cursor back on the offered Y, which ENTER alone accepts.
    win_puts("Exit PLANIFEX? (Y or N) Y\b");
    std::string answer;
    const int length = con_get_string(answer, 1);
    win_close();
    cur_hide();
    if (length < 0) return false;
    if (length == 0) return true;
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(answer[0])));
    if (c == 'Y') return true;
    if (c == 'N') return false;
  }
}

// Closes the database, marks the end as clean and gives back the program's
// end: status 0, no message.
records::ProgramEnd program_leave() {
  // The database is closed before the end is marked clean, so the mark is not written ahead of
  // that work.
  records::engine_end();
  clean_end_leave(platform::os().files());
  return_to_start_directory();
  cur_show();
  return {"", 0};
}

}  // namespace

void start_directory_remember() {
  start_path() = platform::os().files().current_directory().value_or(std::string());
  start_cursor_shape() = cur_get_size();
}

const std::string& start_directory() { return start_path(); }

CommandOutcome exit_to_dos(bool ask, const ParameterRecord& settings, LoopState& loop) {
  if (ask && !exit_confirmed()) return records::kGoOn;
  calendar_vdir_sync(VdirMoment::kExit);
  LoopState& state = loop;
  if (state.copy_mode || state.range_mode) {
    // A failed outcome goes straight back to the caller, with the window and the database still
    // open.
    if (CommandOutcome left = loop_mode_leave(); !left) return left;
  }
  if (state.calendar_window != 0) please_wait_show(settings, state.calendar_window);
  return_to_start_directory();
  cur_show();
  if (state.calendar_window != 0) {
    win_activate(state.calendar_window);
    win_close();
    // Zero stands for no window, so the closed handle is not used again.
    state.calendar_window = 0;
  }
  scr_cls(7);
  cur_goto(23, 0);
  // The shape packs two bytes: 0x0607 is passed as 6 and 7.
  cur_set_size(start_cursor_shape() >> 8, start_cursor_shape() & 0xFF);
  return program_leave();
}

records::ProgramEnd program_end_requested(const KbdEndRequest& request) {
  calendar_vdir_sync(VdirMoment::kEndBySignal);
  // Only a break moves the cursor to row 23; either way the status is 0.
  if (request.why == KbdEndRequest::Why::kBreak) {
    cur_show();
    win_goto(23, 0);
  }
  return program_leave();
}
