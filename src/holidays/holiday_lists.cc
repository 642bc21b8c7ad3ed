// The holiday lists, their entries from holiday records, and the
// variable-holiday date rule.
#include "holidays/holiday_lists.h"

#include "platform/os/state_reset.h"

// Turns holiday records into list entries with names cut or blank-padded to a fixed length, and
// works out the day a variable holiday falls on. Both lists live for the whole program and are
// emptied by the state reset.
HolidayName holiday_name(std::string_view text) {
  HolidayName name{};
  for (int i = 0; i < kHolidayNameLength; ++i) {
    name[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
  }
  return name;
}

// A view into the name, padding included; it must not outlive the name.
std::string_view holiday_name_text(const HolidayName& name) {
  return std::string_view(name.data(), kHolidayNameLength);
}

// Built on first call, so the reset below can use it at any time.
FixedHolidayList& fixed_holidays() {
  static FixedHolidayList list;
  return list;
}

VariableHolidayList& variable_holidays() {
  static VariableHolidayList list;
  return list;
}

namespace {
// Both lists empty, as before start-up loads them.
const platform::StateReset holiday_lists_state([] {
  fixed_holidays().clear();
  variable_holidays().clear();
});
}  // namespace

FixedHoliday fixed_holiday_entry(const records::HolidayRecord& record) {
  FixedHoliday entry;
  entry.month = record.month;
  entry.day = record.day;
  entry.line1 = holiday_name(record.line1);
  entry.line2 = holiday_name(record.line2);
  return entry;
}

VariableHoliday variable_holiday_entry(const records::HolidayRecord& record) {
  VariableHoliday entry;
  entry.month = record.month;
  // Records count from 1, entries from 0: last (5) becomes 4, Monday (2) becomes 1.
  entry.occurrence = static_cast<std::int16_t>(record.occurrence - 1);
  entry.weekday = static_cast<std::int16_t>(record.weekday - 1);
  entry.line1 = holiday_name(record.line1);
  entry.line2 = holiday_name(record.line2);
  return entry;
}

int variable_holiday_day(int occurrence_index, int weekday_index, int first_weekday,
                         int month_length) {
  // The second remainder keeps the offset in 0-6. May 2026 starts on Friday (5), so Monday (1)
  // gives 3 and day 4.
  const int first = 1 + ((weekday_index - first_weekday + 7) % 7 + 7) % 7;
  // At most 7 + 21 = 28, which every month has.
  if (occurrence_index >= 0 && occurrence_index <= 3) return first + 7 * occurrence_index;
  // Other indexes mean the last one: 4 steps to 25, as 32 exceeds 31.
  int day = first;
  while (day + 7 <= month_length) day += 7;
  return day;
}
