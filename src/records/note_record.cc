// Building and reading note records.
#include "records/note_record.h"

#include <algorithm>
#include <cstdio>

namespace records {

DbNames note_key(std::string_view date) {
  return {kind_switch(RecordKind::Note), std::string(date)};
}

DbRecord note_record(std::string_view date, std::string_view text) {
  return {std::string(date), std::string(kFillerTime), note_short_text(),
          kind_switch(RecordKind::Note), std::string(text)};
}

std::string_view note_text(const DbRecord& record) { return field_value(record, Field::Note); }

std::string note_short_text() { return std::string(kBlankShortNoteLength, ' '); }

std::string note_text_trim(std::string_view text) {
  std::string out(text);
  // This has to come before the search below, which would otherwise take a zero byte for a
  // character worth keeping.
  std::replace(out.begin(), out.end(), '\0', ' ');
  const std::size_t last = out.find_last_not_of(' ');
  if (last == std::string::npos) return {};
  // The row holding position last is kept whole: last = 74 lies in the second row, so 148
  // characters stay. The minimum keeps a shorter final row from being padded, as 79 characters
  // stay 79.
  const std::size_t rows = last / kNoteRowWidth + 1;
  out.resize(std::min(out.size(), rows * kNoteRowWidth));
  return out;
}

std::string note_export_file_name(int year, int month, int day) {
  char name[32];
  std::snprintf(name, sizeof name, "%02d%02d%04d.EXP", month, day, year);
  return name;
}

}  // namespace records
