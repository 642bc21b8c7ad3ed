// The note printing of note_print.h: the note is read from "planifex" under
// "date & time", the database is closed, and the rows go to the notes
// printer.
#include "print/note_print.h"

#include <string>
#include <string_view>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "core/title_lines.h"
#include "print/print_job.h"
#include "print/printer_settings.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

// The read limit of a note record: the note buffer less its terminator.
constexpr std::size_t kNoteReadLimit = records::kNoteBufferSize - 1;
constexpr int kNoteMarginMost = 20;

std::string_view without_blanks(std::string_view row) {
  const std::size_t first = row.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return row.substr(first, row.find_last_not_of(' ') - first + 1);
}

// The stored text of the day's note; nothing when the day has none. The
// program's end when the database cannot be opened.
struct NoteRead {
  bool found = false;
  bool read = false;
  std::string text;
  std::string failure;  // why a note found could not be read
};

records::Outcome<NoteRead> note_read(const CalendarDate& day) {
  records::Outcome<records::NotesStore> store =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNotePrint);
  if (!store) return store.error();
  NoteRead note;
  records::Result<std::optional<std::string>> stored =
      store->read(date_key(day.year, day.month, day.day), kNoteReadLimit);
  if (!stored) {
    // A note that cannot be looked up counts as none.
    if (stored.error().step != records::StoreStep::kRead) return note;
    note.found = true;
    note.failure = stored.error().reason();
    return note;
  }
  if (!stored->has_value()) return note;
  note.found = true;
  note.read = true;
  note.text = std::move(**stored);
  return note;
}

// Writes the rows and the form feed; stops when the user chose Abort.
void note_rows_print(PrintJob& printer, std::string_view text, const std::string& margin) {
  for (std::size_t at = 0; at < text.size(); at += records::kNoteRowWidth) {
    std::string_view row = text.substr(at, records::kNoteRowWidth);
    row = row.substr(0, row.find('\0'));
    for (const std::string_view part :
         {std::string_view(margin), without_blanks(row), std::string_view("\n")}) {
      if (part.empty()) continue;
      printer.write(part);
      if (printer.aborted()) return;
    }
  }
  printer.write("\f");
}

}  // namespace

records::Outcome<> note_print(const CalendarDate day, const ParameterRecord& settings,
                              int calendar_window) {
  please_wait_show(settings, calendar_window);
  const std::string margin =
      margin_blanks(settings.text(param::notes_printer_margin), kNoteMarginMost);
  const records::Outcome<NoteRead> read = note_read(day);
  if (!read) return read.error();
  const NoteRead& note = *read;
  if (!note.found) {
    win_no_note();
    return records::kGoOn;
  }
  if (!note.read) {
    win_error(note.failure);
    return records::kGoOn;
  }
  records::Outcome<PrintJob> printer =
      printer_open(settings.text(param::notes_printer_port),
                   settings.text(param::serial_printer_speed), PrinterUse::kNotes);
  if (!printer) return printer.error();
  if (printer->is_open()) {
    note_rows_print(*printer, note.text, margin);
    printer->close();
  }
  return records::kGoOn;
}
