// A day's note: load, edit, write back, mark.
#include "editor/day_note.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <span>
#include <vector>

#include "app/app_fatal.h"
#include "app/app_state.h"
#include "app/disk_file.h"
#include "app/help.h"
#include "app/month_grid.h"
#include "app/parameter_record.h"
#include "app/parameters_io.h"
#include "app/title_lines.h"
#include "db/database.h"
#include "editor/edit_window.h"
#include "editor/editor.h"
#include "editor/extended_char_pick.h"
#include "platform/os/os.h"
#include "platform/os/whole_file.h"
#include "print/note_output.h"
#include "records/note_record.h"
#include "records/open_database.h"
#include "records/schema.h"
#include "screen/cursor.h"
#include "screen/mouse.h"
#include "screen/window.h"

namespace {

// Where the text of a stored note and of a new one begins in the record
// buffer.
constexpr std::size_t kStoredTextOffset = records::kNoteTextOffset;
constexpr std::size_t kNewTextOffset = 97;
// The mark of a note just saved, on the highlighted day.
constexpr int kSavedNoteMarkAttr = 0x7E;

}  // namespace

EditorSession note_editor_session(
    const std::function<void(std::string_view, std::size_t)>& alarm_from_line) {
  const ParameterRecord& p = parameters();
  EditorSession session;
  const auto keys = p.raw(param::editor_keys);
  session.keys = editor_keys_read(
      std::span<const std::uint8_t, kEditorKeysSize>(keys.data(), kEditorKeysSize));
  session.marked_colour = p.attribute(param::editor_hilite_bg, param::editor_hilite_fg);
  session.header_colour = p.header_colour();
  session.auto_paragraph = static_cast<char>(p.byte(param::auto_paragraph));
  session.hooks.title_banner_draw = title_banner_draw;
  session.hooks.title_lines_draw = title_lines_draw;
  session.hooks.clock_show = clock_show;
  session.hooks.help_suspend = [] { help_define(nullptr, 0, 0, 0, 0, 0); };
  session.hooks.help_restore = [] { help::define_default(); };
  session.hooks.extended_char_pick = extended_char_pick;
  session.hooks.alarm_from_line = alarm_from_line;
  return session;
}

namespace {

EditWindow* note_window_open(const CalendarDate& day) {
  const ParameterRecord& p = parameters();
  EditWindow* window = ewin_create(2, 3, 21, 76);
  if (window == nullptr) return nullptr;
  ewin_set_colour(window, kEwinTextSlot, p.byte(param::editor_bg), p.byte(param::editor_fg), 0);
  ewin_set_colour(window, kEwinTitleSlot, p.byte(param::editor_title_bg),
                  p.byte(param::editor_title_fg), 0);
  ewin_set_colour(window, kEwinBarSlot, p.byte(param::editor_hilite_bg),
                  p.byte(param::editor_hilite_fg), 0);
  ewin_set_colour(window, kEwinBorderSlot, p.byte(param::editor_border_bg),
                  p.byte(param::editor_border_fg), 0);
  char title[96];
  std::snprintf(title, sizeof title, " Notes for %s %d, %d - Press ESC to exit, F1 for help ",
                month_name(day.month), day.day, day.year);
  ewin_set_title(window, title);
  ewin_set_border(window, 1);
  mouse_hide();
  ewin_show(window);
  mouse_show();
  return window;
}

// The text as it stands in the buffer after editing: the editor's grid with
// its zero cells as blanks, followed by whatever lay beyond the grid.
std::string edited_text(const std::vector<char>& buffer, std::size_t offset,
                        std::size_t grid_size) {
  std::size_t end = offset;
  while (end < buffer.size() && (end < offset + grid_size || buffer[end] != '\0')) ++end;
  return std::string(buffer.data() + offset, end - offset);
}

}  // namespace

bool note_text_file_write(const std::string& path, std::string_view text) {
  const std::string lines = note_export_text(text);
  return disk_file_write(path, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()),
                                         lines.size())) == DiskOutcome::kDone;
}

void note_edit_day(
    const std::function<void(std::string_view text, std::size_t position)>& alarm_from_line) {
  std::vector<char> buffer;
  try {
    buffer.assign(kNoteBufferSize, '\0');
  } catch (const std::bad_alloc&) {
    app_fatal("\nInsufficient memory for editor", 1);
  }
  please_wait_show();
  records::OpenDatabase database(records::kDateIndex, "\nError reopening database in procentr.c",
                                 1);
  Database* db = database.db();
  DbIndex* index = database.index();

  const CalendarDate day = current_date();
  const std::string key = date_key(day.year, day.month, day.day);
  // A note that was there, or that could not be looked up or read: either
  // way it is written back with an update (which then fails and is
  // reported rather than storing a second note for the day).
  bool replace = false;
  std::size_t offset = kNewTextOffset;
  const int found = index != nullptr ? db_find(db, index, records::note_key(key)) : -1;
  if (found == 2) {
    replace = true;
    DbRecord record;
    // The engine keeps the buffer's last byte for the terminator itself.
    if (db_read(db, index, record, kNoteBufferSize) == 1) {
      offset = kStoredTextOffset;
      const std::string_view text = records::note_text(record);
      const std::size_t room = kNoteBufferSize - 1 - offset;
      std::copy_n(text.begin(), std::min(text.size(), room),
                  buffer.begin() + static_cast<std::ptrdiff_t>(offset));
    }
  } else if (found < 0) {
    replace = true;
  }

  EditWindow* window = note_window_open(day);
  EditorSession session = note_editor_session(alarm_from_line);
  session.marks = {};
  const std::span<char> text(buffer.data() + offset, kNoteEditorCapacity);
  if (window != nullptr) editor_run(window, text, session);
  ewin_close(window);
  mouse_cursor(0xFFFF, 0x7700);
  if (session.auto_paragraph != static_cast<char>(parameters().byte(param::auto_paragraph))) {
    parameters().set_byte(param::auto_paragraph, static_cast<std::uint8_t>(session.auto_paragraph));
  }

  if (!session.changed) {
    database.close();
    cur_hide();
    title_lines_draw();
    return;
  }

  please_wait_show();
  const std::size_t grid = static_cast<std::size_t>(kNoteEditorCapacity / records::kNoteRowWidth) *
                           records::kNoteRowWidth;
  const std::string new_text = records::note_text_trim(edited_text(buffer, offset, grid));
  const DbRecord record = records::note_record(key, new_text);
  const int written = replace ? db_update(db, index, record) : db_add(db, nullptr, record);
  if (written != 1) {
    const std::string message = db_error_text(db_error);
    database.close();
    const std::string rescue = records::note_export_file_name(day.year, day.month, day.day);
    if (note_text_file_write(rescue, new_text)) {
      app_fatal(message + "\nThe note was saved in the file " + rescue + "\n", 1);
    }
    app_fatal(message + "\n", 1);
  }
  db_flush(db);
  database.close();
  cur_hide();
  title_lines_draw();
  day_note_mark(day.day, true, kSavedNoteMarkAttr);
  parameters().set_fixed(param::last_note_date, key);
  parameters_save();
}
