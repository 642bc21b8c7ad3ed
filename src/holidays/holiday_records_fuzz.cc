// libFuzzer target: any bytes as the "Note" field of a holiday record (the
// first byte chooses a fixed or a variable holiday and the weekday of the
// month's first day). A holiday read from it is either passed over as
// damaged or falls on a day of its month; its list entry keeps name lines of
// ten characters; and the record written from it reads back as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/calendar_dates.h"
#include "holidays/holiday_lists.h"
#include "records/holiday_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool variable = (data[0] & 1) != 0;
  const int first_weekday = (data[0] >> 1) % 7;
  const records::RecordKind kind =
      variable ? records::RecordKind::VariableHoliday : records::RecordKind::FixedHoliday;
  const std::string_view note(reinterpret_cast<const char*>(data + 1), size - 1);
  const records::HolidayRecord holiday = records::holiday_from_note(kind, note);
  if (holiday.line1.size() != records::kHolidayNameLength ||
      holiday.line2.size() != records::kHolidayNameLength)
    std::abort();
  if (!records::holiday_is_valid(holiday)) return 0;

  // 1992 is a leap year: every valid day falls in it.
  const int length = month_length(1992, holiday.month);
  if (variable) {
    const VariableHoliday entry = variable_holiday_entry(holiday);
    const int day = variable_holiday_day(entry.occurrence, entry.weekday, first_weekday, length);
    if (day < 1 || day > length) std::abort();
    if ((first_weekday + day - 1) % 7 != entry.weekday) std::abort();
  } else {
    const FixedHoliday entry = fixed_holiday_entry(holiday);
    if (entry.day < 1 || entry.day > length) std::abort();
    if (holiday_name_text(entry.line1).size() != records::kHolidayNameLength) std::abort();
  }
  const DbRecord record = records::holiday_record(holiday);
  const records::HolidayRecord again = records::holiday_from_note(kind, record[4]);
  if (again.month != holiday.month || again.day != holiday.day ||
      again.occurrence != holiday.occurrence || again.weekday != holiday.weekday ||
      again.line1 != holiday.line1 || again.line2 != holiday.line2)
    std::abort();
  return 0;
}
