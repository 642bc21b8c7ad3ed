// Loading the holiday lists from the database.
#include "holidays/holidays_load.h"

#include "holidays/holiday_lists.h"
#include "records/holiday_record.h"
#include "records/holidays_store.h"
#include "records/store_ends.h"

records::Outcome<> holidays_load() {
  FixedHolidayList& fixed = fixed_holidays();
  VariableHolidayList& variable = variable_holidays();
  fixed.clear();
  variable.clear();
  records::Outcome<records::HolidaysStore> opened =
      records::opened_or_end(records::HolidaysStore::open(), records::StoreUse::kHolidaysLoad);
  if (!opened) return opened.error();
  records::HolidaysStore& store = *opened;
  // Each list takes at most 25; a record that cannot be read (or no index
  // to read by) ends the loading of its kind.
  static_cast<void>(
      store.each(records::RecordKind::FixedHoliday, [&](const records::HolidayRecord& holiday) {
        fixed.append(fixed_holiday_entry(holiday));
        return fixed.size() < kHolidaysLoaded ? records::Visit::kGoOn : records::Visit::kStop;
      }));
  static_cast<void>(
      store.each(records::RecordKind::VariableHoliday, [&](const records::HolidayRecord& holiday) {
        variable.append(variable_holiday_entry(holiday));
        return variable.size() < kHolidaysLoaded ? records::Visit::kGoOn : records::Visit::kStop;
      }));
  return records::kGoOn;
}
