// Copy mode: the highlighted day's note copied to other days, one ENTER per
// day.
#include <optional>
#include <string>

#include "calendar/day_modes.h"
#include "calendar/day_operations.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "db/database.h"
#include "help/help.h"
#include "records/note_record.h"
#include "records/open_database.h"
#include "records/schema.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

constexpr int kCopyHelp = 47;
constexpr int kInstructionTop = 3;
constexpr int kInstructionTitleAttr = 0x0E;

// The text of the current day's note, nothing when the day has none. The
// whole note is read, so that a copy is the same note.
std::optional<std::string> current_note_text(const records::OpenDatabase& database) {
  DbIndex* index = database.index();
  const CalendarDate day = current_date();
  DbRecord record;
  if (index == nullptr ||
      db_find(database.db(), index, records::note_key(date_key(day.year, day.month, day.day))) !=
          2 ||
      db_read(database.db(), index, record) != 1) {
    return std::nullopt;
  }
  return std::string(records::note_text(record));
}

// "The copy will overwrite the existing note. Continue? (Y/N) N": true
// only for Y.
bool overwrite_confirmed() {
  win_open(11, 16, 14, 60, kBorderSingle, 0x0E, 0x74);
  win_puts("The copy will overwrite the existing note.\n           Continue? (Y/N) N");
  win_goto(1, 27);
  cur_show();
  const int answer = win_get_yes_no('N');
  cur_hide();
  win_close();
  return answer == 1;
}

}  // namespace

void copy_start() {
  day_modes::end_running_mode();
  help_category_set(kCopyHelp);
  please_wait_show();
  records::OpenDatabase database(records::kDateIndex, "\nError reopening database", 1);
  std::optional<std::string> text = current_note_text(database);
  title_lines_draw();
  if (!text) {
    win_no_note();
    help_pop();
    return;
  }
  LoopState& state = loop_state();
  state.copy_text = std::move(*text);
  day_modes::instruction_window_open(kInstructionTop, "[ Press ESC to end the copy ]",
                                     kInstructionTitleAttr,
                                     " Highlight the target date and press ENTER to copy");
  state.copy_mode = 1;
}

void copy_to_current() {
  records::OpenDatabase database(records::kDateIndex, "\nError reopening database for copy", 1);
  Database* db = database.db();
  DbIndex* index = database.index();
  const CalendarDate day = current_date();
  const std::string key = date_key(day.year, day.month, day.day);
  const DbRecord copy = records::note_record(key, loop_state().copy_text);

  // The copy reaches the files when the database is closed (the commit): a
  // failure there is the failure of the update or the add.
  const int found = index != nullptr ? db_find(db, index, records::note_key(key)) : -1;
  if (found == 2) {
    if (!overwrite_confirmed()) return;
    if (db_update(db, index, copy) != 1 || db_flush(db) != 1) {
      database.end("\nError updating record", 1);
    }
  } else if (found < 0 || db_add(db, nullptr, copy) != 1 || database.close() != 1) {
    // Whether the day has a note is not known, or the new one is not
    // stored: the day gets no mark.
    database.close();
    win_error("Error adding the copied note");
    return;
  }
  database.close();
  day_note_mark(day.day, true, parameters().highlight_colour());
}
