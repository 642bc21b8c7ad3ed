// Deleting the highlighted day's note.
#include <cctype>
#include <string>

#include "calendar/day_operations.h"
#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/window.h"

namespace {

// The blank written over the mark of the highlighted cell.
constexpr int kBlankMarkAttr = 0x70;

enum class Answer { kDelete, kKeep };

// "Delete highlighted day's notes? (Y or N) Y": Y (either case) or ENTER
// alone deletes; N or ESC keeps; any other answer asks again.
Answer delete_confirmed() {
  for (;;) {
    cur_show();
    win_open(10, 18, 12, 62, kBorderDouble, 4, 15);
    win_puts("Delete highlighted day's notes? (Y or N) Y\b");
    std::string answer;
    const int length = con_get_string(answer, 1);
    win_close();
    cur_hide();
    if (length < 0) return Answer::kKeep;
    if (length == 0) return Answer::kDelete;
    const int c = std::toupper(static_cast<unsigned char>(answer[0]));
    if (c == 'Y') return Answer::kDelete;
    if (c == 'N') return Answer::kKeep;
  }
}

}  // namespace

records::Outcome<> day_note_delete(const CalendarDate day, bool ask) {
  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNoteDelete);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;
  const std::string key = date_key(day.year, day.month, day.day);
  const records::Result<bool> found = store.has(key);
  if (!found || !*found) return records::kGoOn;
  if (ask && delete_confirmed() == Answer::kKeep) return records::kGoOn;
  // The deletion is one commit.
  const records::Result<bool> removed = store.remove(key);
  if (!removed || !*removed || !store.close()) {
    // The note is still there: its mark stays.
    store.close();
    win_error("Error deleting the note");
    return records::kGoOn;
  }
  note_mark_set(day.day, false, kBlankMarkAttr);
  return records::kGoOn;
}
