// Copy mode: the highlighted day's note copied to other days, one ENTER per
// day.
#include <optional>
#include <string>

#include "calendar/day_modes.h"
#include "calendar/day_operations.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/month_screen.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "help/help.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

constexpr int kCopyHelp = 47;
constexpr int kInstructionTop = 3;
constexpr int kInstructionTitleAttr = 0x0E;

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

records::Outcome<> copy_start(const CalendarDate day, LoopState& loop,
                              const ParameterRecord& settings) {
  day_modes::end_running_mode(loop);
  help_category_set(kCopyHelp);
  please_wait_show(settings, loop.calendar_window);
  std::optional<std::string> text;
  {
    records::Outcome<records::NotesStore> opened =
        records::opened_or_end(records::NotesStore::open(), records::StoreUse::kCopyStart);
    if (!opened) return opened.error();
    // The whole note is read, so that a copy is the same note; one that
    // cannot be read counts as none.
    records::Result<std::optional<std::string>> stored =
        opened->read(date_key(day.year, day.month, day.day));
    if (stored) text = std::move(*stored);
  }
  // The title lines come back before the windows that follow.
  title_lines_show();
  if (!text) {
    win_no_note();
    help_pop();
    return records::kGoOn;
  }
  loop.copy_text = std::move(*text);
  day_modes::instruction_window_open(loop, kInstructionTop, "[ Press ESC to end the copy ]",
                                     kInstructionTitleAttr,
                                     " Highlight the target date and press ENTER to copy");
  loop.copy_mode = 1;
  return records::kGoOn;
}

records::Outcome<> copy_to_current(const CalendarDate day, const LoopState& loop,
                                   const ParameterRecord& settings) {
  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kCopyTo);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;
  const std::string key = date_key(day.year, day.month, day.day);
  const std::string& copy = loop.copy_text;

  // The copy is one commit: the files hold the day's note as it was or the
  // copy.
  const records::Result<bool> found = store.has(key);
  if (found && *found) {
    if (!overwrite_confirmed()) return records::kGoOn;
    if (!store.save(key, copy, records::NoteExpect::kExisting)) {
      store.close();
      return records::program_end(records::StoreUse::kCopyUpdateFailed);
    }
  } else if (!found || !store.save(key, copy, records::NoteExpect::kAny) || !store.close()) {
    // Whether the day has a note is not known, or the new one is not
    // stored: the day gets no mark.
    store.close();
    win_error("Error adding the copied note");
    return records::kGoOn;
  }
  store.close();
  note_mark_set(day.day, true, settings.highlight_colour());
  return records::kGoOn;
}
