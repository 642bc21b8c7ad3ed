// Export: a single note to a file the user names, and the range walk.
#include "notes/note_export.h"

#include <string>
#include <utility>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/month_screen.h"
#include "disk/disk_error.h"
#include "help/help.h"
#include "notes/range_output.h"
#include "platform/os/os.h"
#include "platform/os/path_search.h"
#include "platform/text_file.h"
#include "print/note_output.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/cursor.h"
#include "screen/dialogs.h"
#include "screen/window.h"

namespace {

// Writes notes out through note_output: the given day's under a typed name, or each noted day of a
// range under a name made from its date. Both commands open the store first, so a database that
// does not open ends the program before a name is asked or a file is made, and close it again
// before note_output runs. A refused file is told in a window and the program goes on; the
// program's end is handed back to the caller as an error.
constexpr int kPromptAttr = 0x30;
constexpr int kFileNameHelp = 20;
constexpr int kFileNameLength = 40;

records::Outcome<records::NotesStore> export_store() {
  return records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNoteExport);
}

// The month's length decides the carry: 29 February 1992 is followed by 1 March, 31 December 1992
// by 1 January 1993.
CalendarDate next_day(CalendarDate date) {
  if (date.day < month_length(date.year, date.month)) {
    ++date.day;
  } else if (date.month < 12) {
    ++date.month;
    date.day = 1;
  } else {
    ++date.year;
    date.month = 1;
    date.day = 1;
  }
  return date;
}

// A day whose note cannot be looked up counts as one without.
bool has_note(records::NotesStore& store, const CalendarDate& day) {
  const records::Result<bool> found = store.has(date_key(day.year, day.month, day.day));
  return found && *found;
}

// The window that ends a range export: how many files were written, and
// the directory they are in.
void range_export_summary(int written) {
  const std::string count = written == 1 ? "1 file" : std::to_string(written) + " files";
  // The full path of a one-letter name is the current directory with a slash and that letter,
  // which are cut off again. In the root "/x" leaves nothing, so the slash is put back.
  std::string directory = disk_full_path("x");
  directory.resize(directory.size() - 2);
  if (directory.empty()) directory = "/";
  // A long directory keeps its end: three dots and the last 69 characters make 72.
  if (directory.size() > 72) directory = "..." + directory.substr(directory.size() - 69);
  win_message("Export: " + count + " written in\n" + disk_name_text(directory) +
                  "\nPress any key...",
              kPromptAttr);
}

}  // namespace

records::Outcome<> notes_export(const CalendarDate day, const ParameterRecord& settings,
                                int calendar_window) {
  records::Outcome<records::NotesStore> store = export_store();
  if (!store) return store.error();
  win_open(10, 19, 13, 60, kBorderDouble, kPromptAttr, kPromptAttr);
  cur_show();
  win_puts("Please enter the target file name:\n");
  help_enter(kFileNameHelp);
  std::string name;
  const int length = con_get_string(name, kFileNameLength);
  help_pop();
  cur_hide();
  win_close();
  // Closed here so that ESC, too, leaves no store open.
  store->close();
  if (length < 0) return records::kGoOn;
  // The prompt gives code page 437 and paths are UTF-8: a typed byte 0x82 becomes the letter é in
  // the file's name.
  const std::string path = platform::home_expanded(platform::utf8_from_cp437(name),
                                                   platform::os().environment().get("HOME"));
  const records::Outcome<NoteExported> exported =
      note_output(kNoteOutputExport, day, settings, calendar_window, path);
  if (!exported) return exported.error();
  if (exported->outcome == NoteExport::kRefused) {
    title_lines_show();
    disk_file_refused(path, exported->error);
  }
  return records::kGoOn;
}

records::Outcome<> range_export_or_print(int code, CalendarDate first, CalendarDate last,
                                         CalendarDate& highlighted, LoopState& loop,
                                         const ParameterRecord& settings) {
  // A date that is not valid gives the range up without a message; the highlight stays where it
  // was.
  if (!date_is_valid(first) || !date_is_valid(last)) {
    loop.range_mode = 0;
    return records::kGoOn;
  }
  if (day_number(last.month, last.day, last.year) < day_number(first.month, first.day, first.year))
    std::swap(first, last);
  const char mode = code == kRangeExport ? kNoteOutputExport : kNoteOutputPrint;
  records::Outcome<records::NotesStore> store = export_store();
  if (!store) return store.error();
  int written = 0;
  bool stopped = false;
  // The last day is included and left by the break below, before next_day is called, so a range of
  // one day is walked once.
  for (CalendarDate day = first; !stopped; day = next_day(day)) {
    highlighted = day;
    if (has_note(*store, day)) {
      // The store is not held open while note_output runs. It is opened again afterwards even when
      // the walk stops, so the close after the loop has an open store.
      store->close();
      const std::string name = records::note_export_file_name(day.year, day.month, day.day);
      const records::Outcome<NoteExported> exported =
          note_output(mode, day, settings, loop.calendar_window, name);
      if (!exported) return exported.error();
      // Outcomes other than written, refused and aborted neither count nor stop the walk.
      if (exported->outcome == NoteExport::kWritten) ++written;
      if (exported->outcome == NoteExport::kRefused) {
        title_lines_show();
        disk_file_refused(name, exported->error);
      }
      // A file that cannot be made, or an Abort, ends the walk: the next
      // day's file would meet the same.
      stopped =
          exported->outcome == NoteExport::kRefused || exported->outcome == NoteExport::kAborted;
      store = export_store();
      if (!store) return store.error();
    }
    if (day == last) break;
  }
  store->close();
  loop.range_mode = 0;
  // The highlight goes to the last day of the range (its month filled when
  // it is another), shown before the summary.
  highlighted = last;
  day_highlight_request();
  // The summary lies over the month, so the month is drawn first; a range that was printed gets
  // neither here.
  if (mode == kNoteOutputExport) {
    if (records::Outcome<> drawn = month_screen_show(); !drawn) return drawn;
    range_export_summary(written);
  }
  return records::kGoOn;
}
