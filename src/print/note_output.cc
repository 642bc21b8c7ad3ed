// note_output: a day's note written to its export file.
#include "print/note_output.h"

#include <cstdint>
#include <span>

#include "core/app_state.h"
#include "core/calendar_dates.h"
#include "core/title_lines.h"
#include "db/database.h"
#include "disk/disk_file.h"
#include "platform/text_file.h"
#include "print/note_print.h"
#include "records/note_record.h"
#include "records/open_database.h"
#include "records/schema.h"
#include "screen/dialogs.h"
#include "screen/keyboard.h"
#include "screen/window.h"

namespace {

// The note is read as into the record buffer of a day's note: its text is
// cut where that buffer ends.
constexpr std::size_t kNoteRecordBuffer = records::kNoteBufferSize;

}  // namespace

std::string note_export_text(std::string_view text) {
  std::string lines;
  lines.reserve(text.size() + text.size() / records::kNoteRowWidth + 1);
  for (std::size_t at = 0; at < text.size(); at += records::kNoteRowWidth) {
    std::string_view row = text.substr(at, records::kNoteRowWidth);
    const std::size_t first = row.find_first_not_of(' ');
    if (first != std::string_view::npos) {
      row = row.substr(first, row.find_last_not_of(' ') - first + 1);
      lines += platform::utf8_from_cp437(row);
    }
    lines += '\n';
  }
  return lines;
}

void note_output(char mode, const std::string& export_path) {
  if (mode == kNoteOutputPrint) {
    note_print();
    return;
  }
  if (mode != kNoteOutputExport) return;
  please_wait_show();
  records::OpenDatabase database(records::kDateIndex,
                                 "\nError reopening database in module DOPRINT", 1);
  const CalendarDate day = current_date();
  const std::string key = date_key(day.year, day.month, day.day);
  DbIndex* index = database.index();
  DbRecord record;
  if (index == nullptr || db_find(database.db(), index, records::note_key(key)) != 2) {
    win_no_note();
  } else if (db_read(database.db(), index, record, kNoteRecordBuffer) == 1) {
    const std::string lines = note_export_text(records::note_text(record));
    disk_file_write(export_path,
                    std::span(reinterpret_cast<const std::uint8_t*>(lines.data()), lines.size()));
  }
  database.close();
  title_lines_draw();
}
