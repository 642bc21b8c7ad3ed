// Loading the holiday lists from the database.
#include "holidays/holidays_load.h"

#include "db/database.h"
#include "holidays/holiday_lists.h"
#include "records/holiday_record.h"
#include "records/open_database.h"
#include "records/schema.h"

namespace {

constexpr std::size_t kHolidayReadLimit = 4096;

// Walks the records of one kind from the first key of that kind on, calling
// take for each until 25 were taken, a read fails or another kind begins. A
// damaged record (a month or day there cannot be) is passed over: it is
// neither shown nor counted, and it stays in the database as it is.
template <typename Take>
void load_kind(const records::OpenDatabase& database, records::RecordKind kind, Take take) {
  Database* db = database.db();
  DbIndex* index = database.index();
  if (db_find(db, index, records::holiday_kind_start(kind)) < 0) return;
  for (int taken = 0; taken < kHolidaysLoaded;) {
    DbRecord record;
    if (db_read(db, index, record, kHolidayReadLimit) != 1) return;
    const std::string_view kind_field = records::field_value(record, records::Field::Switch);
    if (kind_field.empty() || kind_field[0] != static_cast<char>(kind)) return;
    const records::HolidayRecord holiday =
        records::holiday_from_note(kind, records::field_value(record, records::Field::Note));
    if (records::holiday_is_valid(holiday)) {
      take(holiday);
      ++taken;
    }
    if (db_next(db, index) != 1) return;
  }
}

}  // namespace

void holidays_load() {
  FixedHolidayList& fixed = fixed_holidays();
  VariableHolidayList& variable = variable_holidays();
  fixed.clear();
  variable.clear();
  records::OpenDatabase database(records::kPhoneIndex,
                                 "\nError reopening database in load holidays function", 1);
  if (database.index() == nullptr) return;
  load_kind(
      database, records::RecordKind::FixedHoliday,
      [&](const records::HolidayRecord& holiday) { fixed.append(fixed_holiday_entry(holiday)); });
  load_kind(database, records::RecordKind::VariableHoliday,
            [&](const records::HolidayRecord& holiday) {
              variable.append(variable_holiday_entry(holiday));
            });
}
