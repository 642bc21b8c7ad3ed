// Start-up in its order: handlers, video, database, holidays, help, clock and
// mouse, settings, the to-do carry forward, the calendar window.
#include "main/startup.h"

#include "calendar/carry_forward.h"
#include "calendar/day_operations.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/month_screen.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "core/title_lines.h"
#include "help/help.h"
#include "holidays/holidays_load.h"
#include "main/calendar_vdir.h"
#include "main/database_setup.h"
#include "main/program_exit.h"
#include "main/program_state.h"
#include "notes/range_output.h"
#include "platform/clock.h"
#include "records/database_upkeep.h"
#include "records/schema.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/mouse.h"
#include "screen/video.h"
#include "screen/window.h"

records::Outcome<> startup_run(bool whole_check) {
  ProgramState& state = program_state();
  start_directory_remember();

  video_init();
  cur_hide();

  // The engine runs with the program's pool (unless a test started it
  // already).
  records::engine_start();
  if (records::Outcome<> opened = database_open_or_create(records::kDatabaseName, whole_check);
      !opened)
    return opened;
  if (records::Outcome<> loaded = holidays_load(); !loaded) return loaded;

  help::define_default();
  // A range's E and P choices walk the range through the export and print
  // services, which sit above the day operations.
  range_walk_set([&state](int code, CalendarDate first, CalendarDate last) {
    return range_export_or_print(code, first, last, state.day, state.loop, state.settings);
  });
  kbd_idle_set([&state] { clock_show(state.settings, state.loop.calendar_window); },
               clock_next_change_ms);
  if (mouse_init()) mouse_support(kMouseOn);

  const records::Outcome<SettingsLoad> loaded = parameters_load(state.settings, colour_question);
  if (!loaded) return loaded.error();
  if (loaded->not_written) win_error("Error updating record");
  calendar_vdir_sync(VdirMoment::kStart);
  if (const records::Outcome<CarryOutcome> carried = nag_carry_forward(state.settings); !carried)
    return carried.error();

  scr_cls(state.settings.byte(param::calendar_fg));
  cur_hide();

  const platform::LocalDateTime now = platform::clock().now();
  state.day = {now.year, now.month, now.day};

  state.loop.calendar_window = win_open(0, 1, 24, 78, kBorderNone, state.settings.calendar_colour(),
                                        state.settings.calendar_colour());
  const MonthView view{state.settings, state.loop.calendar_window, state.day};
  grid_frame_draw(view);
  if (records::Outcome<> filled = month_fill(view); !filled) return filled;
  help_category_set(1);
  // Commands ask for the month screen through this; main draws it.
  month_screen_set({[&state] { title_lines_draw(state.settings, state.loop.calendar_window); },
                    [&state] {
                      return month_screen_refresh(
                          {state.settings, state.loop.calendar_window, state.day});
                    }});
  return records::kGoOn;
}
