// Saving a holiday into the database and its list.
#include "holidays/dialogs/holiday_store.h"

#include <string>
#include <string_view>

#include "holidays/holiday_lists.h"
#include "records/store_ends.h"

namespace {

using records::HolidayRecord;
using records::RecordKind;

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

records::ProgramEnd end_with(records::HolidaysStore& store, records::StoreUse use) {
  store.close();
  return records::program_end(use);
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

records::Outcome<HolidaySave> holiday_save(records::HolidaysStore& store,
                                           const HolidayRecord& holiday) {
  const bool fixed = holiday.kind == RecordKind::FixedHoliday;
  const int entry = fixed ? fixed_entry_of(holiday) : variable_entry_of(holiday);
  const bool blank = holiday_names_blank(holiday);
  const bool list_full = fixed ? fixed_holidays().full() : variable_holidays().full();

  // Each change is one commit: a failure leaves the holiday stored as it
  // was.
  if (blank && !store.remove(holiday)) {
    return end_with(store, records::StoreUse::kHolidayDeleteFailed);
  }
  if (entry >= 0) {
    if (fixed) {
      entry_names_set(fixed_holidays(), entry, holiday, blank);
    } else {
      entry_names_set(variable_holidays(), entry, holiday, blank);
    }
  }
  if (blank) return HolidaySave::kRemoved;

  if (!store.put(holiday)) return end_with(store, records::StoreUse::kHolidayAddFailed);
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
