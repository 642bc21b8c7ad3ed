// Loading the holiday lists from the database.
#include "holidays/holidays_load.h"

#include "db/database.h"
#include "holidays/holiday_lists.h"

namespace {

constexpr std::size_t kHolidayReadLimit = 4096;

// Walks the records of one kind from the first key of that kind on, calling
// decode for each until 25 were taken, a read fails or another kind begins.
template <typename Decode>
void load_kind(Database* db, DbIndex* index, char kind, Decode decode) {
  if (db_find(db, index, {std::string(1, kind), ""}) < 0) return;
  for (int taken = 0; taken < kHolidaysLoaded; ++taken) {
    DbRecord record;
    if (db_read(db, index, record, kHolidayReadLimit) != 1) return;
    record.resize(5);
    if (record[3].empty() || record[3][0] != kind) return;
    decode(record[4]);
    if (db_next(db, index) != 1) return;
  }
}

}  // namespace

bool holidays_load() {
  FixedHolidayList& fixed = fixed_holidays();
  VariableHolidayList& variable = variable_holidays();
  fixed.clear();
  variable.clear();
  Database* db = db_open("planifex");
  if (db == nullptr) return false;
  DbIndex* index = db_index(db, "phone index");
  if (index != nullptr) {
    load_kind(db, index, 'F', [&](const std::string& note) {
      FixedHoliday entry;
      if (fixed_holiday_from_note(note, entry)) fixed.append(entry);
    });
    load_kind(db, index, 'V', [&](const std::string& note) {
      VariableHoliday entry;
      if (variable_holiday_from_note(note, entry)) variable.append(entry);
    });
  }
  db_close(db);
  return true;
}
