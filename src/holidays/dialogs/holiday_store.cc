// Saving a holiday into the database and its list.
#include "holidays/dialogs/holiday_store.h"

#include <string>
#include <string_view>

#include "calendar/month_grid.h"
#include "db/database.h"
#include "holidays/holiday_lists.h"
#include "records/schema.h"
#include "screen/window.h"

namespace {

using records::HolidayRecord;
using records::RecordKind;

constexpr std::size_t kHolidayReadLimit = 4096;

// The list entry of the holiday's key, -1 when the list has none.
int fixed_entry_of(const HolidayRecord& holiday) {
  const FixedHolidayList& list = fixed_holidays();
  for (int i = 0, n = list.size(); i < n; ++i) {
    if (list[i].month == holiday.month && list[i].day == holiday.day) return i;
  }
  return -1;
}

int variable_entry_of(const HolidayRecord& holiday) {
  const VariableHolidayList& list = variable_holidays();
  for (int i = 0, n = list.size(); i < n; ++i) {
    if (list[i].month == holiday.month && list[i].occurrence == holiday.occurrence - 1 &&
        list[i].weekday == holiday.weekday - 1) {
      return i;
    }
  }
  return -1;
}

// Deletes every stored record of the holiday's key (a record is deleted only
// when its "Note" begins with the same key bytes).
void stored_records_remove(records::OpenDatabase& database, const HolidayRecord& holiday) {
  Database* db = database.db();
  DbIndex* index = database.index();
  const std::string key = records::holiday_key_bytes(holiday);
  while (db_find(db, index, records::holiday_key(holiday)) == 2) {
    DbRecord record;
    if (db_read(db, index, record, kHolidayReadLimit) != 1) return;
    const std::string_view note = records::field_value(record, records::Field::Note);
    if (note.substr(0, key.size()) != key || db_delete(db, index) != 1) return;
  }
}

// The entry shows the holiday's names, or nothing once it is removed (a
// line that begins with a blank but goes on is not shown either, as it is
// not stored).
template <typename List>
void entry_names_set(List& list, int at, const HolidayRecord& holiday, bool removed) {
  auto& entry = list[at];
  entry.line1 = holiday_name(removed ? "" : holiday.line1);
  entry.line2 = holiday_name(removed ? "" : holiday.line2);
}

}  // namespace

bool holiday_names_blank(const HolidayRecord& holiday) {
  const auto begins_blank = [](const std::string& line) { return line.empty() || line[0] == ' '; };
  return begins_blank(holiday.line1) && begins_blank(holiday.line2);
}

HolidaySave holiday_save(records::OpenDatabase& database, const HolidayRecord& holiday) {
  const bool fixed = holiday.kind == RecordKind::FixedHoliday;
  const int entry = fixed ? fixed_entry_of(holiday) : variable_entry_of(holiday);
  const bool blank = holiday_names_blank(holiday);
  const bool list_full = fixed ? fixed_holidays().full() : variable_holidays().full();

  stored_records_remove(database, holiday);
  // The change reaches the files when it is committed: a failure of the
  // removal alone leaves the holiday stored as it was.
  if (blank && db_flush(database.db()) != 1) database.end("\nError deleting record", 1);
  if (entry >= 0) {
    if (fixed) {
      entry_names_set(fixed_holidays(), entry, holiday, blank);
    } else {
      entry_names_set(variable_holidays(), entry, holiday, blank);
    }
  }
  if (blank) return HolidaySave::kRemoved;

  if (db_add(database.db(), database.index(), records::holiday_record(holiday)) != 1 ||
      db_flush(database.db()) != 1) {
    database.end("\nError adding record", 1);
  }
  if (entry < 0) {
    if (list_full) return HolidaySave::kNotShown;
    if (fixed) {
      fixed_holidays().append(fixed_holiday_entry(holiday));
    } else {
      variable_holidays().append(variable_holiday_entry(holiday));
    }
  }
  return HolidaySave::kStored;
}

void holiday_month_redraw() {
  const int active = win_active();
  month_redraw();
  if (active != 0) win_activate(active);
}
