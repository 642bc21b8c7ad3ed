// The to-do carry forward: the marked rows of the latest earlier note joined
// in memory before today's text.
#include "calendar/carry_forward.h"

#include <algorithm>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "core/app_fatal.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "db/database.h"
#include "core/calendar_dates.h"
#include "platform/clock.h"
#include "records/note_record.h"
#include "records/open_database.h"
#include "records/schema.h"

namespace {

constexpr std::size_t kRowWidth = records::kNoteRowWidth;

std::string today_key() {
  const platform::LocalDateTime now = platform::clock().now();
  return date_key(now.year, now.month, now.day);
}

// A date key of the parameter block, all eight bytes (blanks and zeros sort
// before every digit, so a blank key is earlier than any date).
std::string stored_key(const ParameterField& field) {
  const auto bytes = parameters().raw(field);
  return std::string(bytes.begin(), bytes.end());
}

// The rows of a note's text that begin with the nag string, each a whole row
// of 74 characters (a shorter last row is padded with blanks). An empty nag
// string marks every row.
std::vector<std::string> marked_rows(std::string_view text, std::string_view nag) {
  std::vector<std::string> rows;
  for (std::size_t at = 0; at < text.size(); at += kRowWidth) {
    const std::string_view row = text.substr(at, kRowWidth);
    if (row.substr(0, nag.size()) != nag) continue;
    rows.emplace_back(row);
    rows.back().resize(kRowWidth, ' ');
  }
  return rows;
}

// How many rows fit before a text of today_length in the note buffer.
std::size_t rows_that_fit(std::size_t rows, std::size_t today_length) {
  if (today_length >= records::kNoteTextCapacity) return 0;
  return std::min(rows, (records::kNoteTextCapacity - today_length) / kRowWidth);
}

CarryOutcome carry(const std::string& today) {
  if (stored_key(param::last_carry_date) >= today) return CarryOutcome::kAlreadyCarried;

  records::OpenDatabase database(records::kDateIndex, "\nError reopening database for nag read", 1);
  Database* db = database.db();
  DbIndex* index = database.index();
  if (index == nullptr) return CarryOutcome::kNoEarlierNote;

  // The record just before today's key: the latest earlier note, when it is
  // a note at all (the parameter record sorts before every note).
  const DbNames today_note = records::note_key(today);
  DbRecord earlier;
  if (db_find(db, index, today_note) < 0 || db_prev(db, index) != 1 ||
      db_read(db, index, earlier) != 1 ||
      records::record_kind(earlier) != records::RecordKind::Note) {
    return CarryOutcome::kNoEarlierNote;
  }
  const std::vector<std::string> rows = marked_rows(records::note_text(earlier), nag_string());
  if (rows.empty()) return CarryOutcome::kNothingMarked;

  // Today's note is read whole, without the buffer's limit, so that none of
  // it can be lost when it is written back.
  const int found = db_find(db, index, today_note);
  if (found < 0) database.end("\nError reading note in nag update", 1);
  std::string today_text;
  if (found == 2) {
    DbRecord record;
    if (db_read(db, index, record) != 1) database.end("\nError reading note in nag update", 1);
    today_text = records::note_text(record);
  }
  const std::size_t carried = rows_that_fit(rows.size(), today_text.size());
  if (carried == 0) return CarryOutcome::kNoRoom;

  std::string joined;
  joined.reserve(carried * kRowWidth + today_text.size());
  for (std::size_t i = 0; i < carried; ++i) joined += rows[i];
  joined += today_text;
  parameters().set_fixed(param::last_carry_date, today);
  parameters().set_fixed(param::last_note_date, today);

  const DbRecord note = records::note_record(today, joined);
  // The note reaches the files when the change is committed (db_flush); a
  // failure there is the failure of the update or the add.
  if (found == 2) {
    if (db_update(db, index, note) != 1 || db_flush(db) != 1) {
      database.end("\nError updating nag note", 1);
    }
  } else if (db_add(db, nullptr, note) != 1 || db_flush(db) != 1) {
    database.end("\nError adding nag note", 1);
  }
  database.close();
  parameters_save();
  return CarryOutcome::kCarried;
}

}  // namespace

CarryOutcome nag_carry_forward() {
  try {
    return carry(today_key());
  } catch (const std::bad_alloc&) {
    app_fatal("", 1);
  }
}
