// note_output: a day's note written to its export file.
#include "print/note_output.h"

#include <cstdint>
#include <span>

#include "core/calendar_dates.h"
#include "core/title_lines.h"
#include "disk/disk_retry.h"
#include "platform/os/os.h"
#include "platform/text_file.h"
#include "print/note_print.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

// The note is read as into the record buffer of a day's note: its text is
// cut where that buffer ends.
constexpr std::size_t kNoteRecordBuffer = records::kNoteBufferSize;

}  // namespace

// Rows are found by position alone: 100 characters give one row of 74 and one of 26, hence two
// lines. Empty text gives an empty string without a line feed.
std::string note_export_text(std::string_view text) {
  std::string lines;
  // Room for the text plus one line feed per row, the last 1 covering a short final row. UTF-8 can
  // need more, and the string then grows by itself.
  lines.reserve(text.size() + text.size() / records::kNoteRowWidth + 1);
  for (std::size_t at = 0; at < text.size(); at += records::kNoteRowWidth) {
    std::string_view row = text.substr(at, records::kNoteRowWidth);
    const std::size_t first = row.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      // For a row of two blanks, "ab" and two blanks, first is 2 and the last non-blank is 3, so 3
      // - 2 + 1 = 2 characters stay.
      row = row.substr(first, row.find_last_not_of(' ') - first + 1);
      // Converted only after cutting and trimming, because the row width counts CP437 characters
      // of one byte each, while UTF-8 may use several.
      lines += platform::utf8_from_cp437(row);
    }
    lines += '\n';
  }
  return lines;
}

records::Outcome<NoteExported> note_output(char mode, const CalendarDate day,
                                           const ParameterRecord& settings, int calendar_window,
                                           const std::string& export_path) {
  if (mode == kNoteOutputPrint) {
    if (records::Outcome<> printed = note_print(day, settings, calendar_window); !printed)
      return printed.error();
    // A successful print reports the default result, kNoNote with error 0.
    return NoteExported{};
  }
  if (mode != kNoteOutputExport) return NoteExported{};
  NoteExported exported;
  please_wait_show(settings, calendar_window);
  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kNotePrint);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;
  const records::Result<std::optional<std::string>> stored =
      store.read(date_key(day.year, day.month, day.day), kNoteRecordBuffer);
  // Closed before any window or disk prompt can wait for the user; the text was read into a string
  // of its own and outlives the store.
  store.close();
  // A note that cannot be looked up counts as none; one found that cannot
  // be read is not written.
  if (!stored ? stored.error().step != records::StoreStep::kRead : !stored->has_value()) {
    win_no_note();
  } else if (stored) {
    const std::string lines = note_export_text(**stored);
    const DiskWritten written = disk_file_write(
        export_path, std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
    // Only a refusal carries an error number; the other outcomes leave it 0.
    switch (written.outcome) {
      case DiskOutcome::kDone: exported.outcome = NoteExport::kWritten; break;
      case DiskOutcome::kAborted: exported.outcome = NoteExport::kAborted; break;
      case DiskOutcome::kFailed: exported = {NoteExport::kRefused, written.error}; break;
    }
  }
  return exported;
}
