// The to-do carry forward: the marked rows of the latest earlier note joined
// in memory before today's text.
#include "calendar/carry_forward.h"

#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar_dates.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "platform/clock.h"
#include "records/note_record.h"
#include "records/notes_store.h"
#include "records/store_ends.h"

namespace {

constexpr std::size_t kRowWidth = records::kNoteRowWidth;

std::string today_key() {
  const platform::LocalDateTime now = platform::clock().now();
  return date_key(now.year, now.month, now.day);
}

// A date key of the parameter block, all eight bytes (blanks and zeros sort
// before every digit, so a blank key is earlier than any date).
std::string stored_key(const ParameterRecord& settings, const ParameterField& field) {
  const auto bytes = settings.raw(field);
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

// Closes the store; the program's end of the use.
records::ProgramEnd end_with(records::NotesStore& store, records::StoreUse use) {
  store.close();
  return records::program_end(use);
}

// How many rows fit before a text of today_length in the note buffer.
std::size_t rows_that_fit(std::size_t rows, std::size_t today_length) {
  if (today_length >= records::kNoteTextCapacity) return 0;
  return std::min(rows, (records::kNoteTextCapacity - today_length) / kRowWidth);
}

records::Outcome<CarryOutcome> carry(const std::string& today, ParameterRecord& settings) {
  if (stored_key(settings, param::last_carry_date) >= today) return CarryOutcome::kAlreadyCarried;

  records::Outcome<records::NotesStore> opened =
      records::opened_or_end(records::NotesStore::open(), records::StoreUse::kCarryForward);
  if (!opened) return opened.error();
  records::NotesStore& store = *opened;
  // A latest earlier note that cannot be looked up or read counts as none.
  const records::Result<std::optional<records::StoredNote>> earlier = store.latest_before(today);
  if (!earlier || !*earlier) return CarryOutcome::kNoEarlierNote;
  const std::vector<std::string> rows = marked_rows((*earlier)->text, parameters_nag_string(settings));
  if (rows.empty()) return CarryOutcome::kNothingMarked;

  // Today's note is read whole, without the buffer's limit, so that none of
  // it can be lost when it is written back.
  const records::Result<std::optional<std::string>> read = store.read(today);
  if (!read) return end_with(store, records::StoreUse::kCarryReadFailed);
  const bool today_has_note = read->has_value();
  const std::string today_text = today_has_note ? **read : std::string();
  const std::size_t carried = rows_that_fit(rows.size(), today_text.size());
  if (carried == 0) return CarryOutcome::kNoRoom;

  std::string joined;
  joined.reserve(carried * kRowWidth + today_text.size());
  for (std::size_t i = 0; i < carried; ++i) joined += rows[i];
  joined += today_text;
  ParameterRecord carried_settings = settings;
  carried_settings.set_fixed(param::last_carry_date, today);
  carried_settings.set_fixed(param::last_note_date, today);

  // Today's note and the settings that say it was carried are one commit:
  // a crash leaves both as they were or both as they are now.
  if (!store.save(today, joined, records::NoteExpect::kAny, &carried_settings)) {
    return end_with(store, today_has_note ? records::StoreUse::kCarryUpdateFailed
                                          : records::StoreUse::kCarryAddFailed);
  }
  store.close();
  settings = carried_settings;
  return CarryOutcome::kCarried;
}

}  // namespace

records::Outcome<CarryOutcome> nag_carry_forward(ParameterRecord& settings) {
  try {
    return carry(today_key(), settings);
  } catch (const std::bad_alloc&) {
    return records::ProgramEnd{"", 1};
  }
}
