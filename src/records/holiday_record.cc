// Building and reading holiday records.
#include "records/holiday_record.h"

#include <algorithm>

namespace records {

namespace {

// Converts holidays to database records and index keys, and reads them back from a "Note" field.
// The builders narrow numbers to single bytes without checking them (300 becomes 44), so
// holiday_is_valid is the separate test a reader applies afterwards. The key bytes come from one
// function for both the index field and the head of the note, which keeps the two equal.
std::uint8_t raw_byte(int value) { return static_cast<std::uint8_t>(value); }

// Must agree with the number of bytes holiday_key_bytes returns, as holiday_from_note finds the
// name lines behind them.
std::size_t key_length(RecordKind kind) { return kind == RecordKind::VariableHoliday ? 3 : 2; }

}  // namespace

std::string holiday_name_line(std::string_view text) {
  std::string line(text.substr(0, kHolidayNameLength));
  line.resize(kHolidayNameLength, ' ');
  return line;
}

// Occurrence and weekday stay 0, as a fixed holiday does not use them.
HolidayRecord fixed_holiday(int month, int day, std::string_view line1, std::string_view line2) {
  HolidayRecord holiday;
  holiday.kind = RecordKind::FixedHoliday;
  holiday.month = raw_byte(month);
  holiday.day = raw_byte(day);
  holiday.line1 = holiday_name_line(line1);
  holiday.line2 = holiday_name_line(line2);
  return holiday;
}

HolidayRecord variable_holiday(int month, int occurrence, int weekday, std::string_view line1,
                               std::string_view line2) {
  HolidayRecord holiday;
  holiday.kind = RecordKind::VariableHoliday;
  holiday.month = raw_byte(month);
  holiday.occurrence = raw_byte(occurrence);
  holiday.weekday = raw_byte(weekday);
  holiday.line1 = holiday_name_line(line1);
  holiday.line2 = holiday_name_line(line2);
  return holiday;
}

std::string holiday_key_bytes(const HolidayRecord& holiday) {
  if (holiday.kind == RecordKind::VariableHoliday) {
    // The braces build a string of exactly these bytes, so a zero byte counts as part of the key
    // and does not end it.
    return {static_cast<char>(holiday.month), static_cast<char>(holiday.occurrence),
            static_cast<char>(holiday.weekday)};
  }
  return {static_cast<char>(holiday.month), static_cast<char>(holiday.day)};
}

DbNames holiday_key(const HolidayRecord& holiday) {
  return {kind_switch(holiday.kind), holiday_key_bytes(holiday)};
}

DbNames holiday_kind_start(RecordKind kind) { return {kind_switch(kind), ""}; }

DbRecord holiday_record(const HolidayRecord& holiday) {
  const std::string key = holiday_key_bytes(holiday);
  return {"", "", key, kind_switch(holiday.kind),
          key + holiday_name_line(holiday.line1) + holiday_name_line(holiday.line2)};
}

HolidayRecord holiday_from_note(RecordKind kind, std::string_view stored) {
  const std::size_t keys = key_length(kind);
  std::string note(stored);
  // Missing key bytes must be filled before the blanks are: a one-byte variable note grows to 3
  // bytes with zeros, then to 23 with blanks. With the second resize alone, a missing weekday
  // would read as 32, the code of a blank.
  if (note.size() < keys) note.resize(keys, '\0');
  // The max keeps a longer note from being cut, and the minimum length keeps every access below in
  // range.
  note.resize(std::max(note.size(), keys + 2 * kHolidayNameLength), ' ');
  const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(note[i]); };

  HolidayRecord holiday;
  holiday.kind = kind;
  holiday.month = at(0);
  if (kind == RecordKind::VariableHoliday) {
    holiday.occurrence = at(1);
    holiday.weekday = at(2);
  } else {
    holiday.day = at(1);
  }
  holiday.line1 = note.substr(keys, kHolidayNameLength);
  holiday.line2 = note.substr(keys + kHolidayNameLength, kHolidayNameLength);
  return holiday;
}

bool holiday_is_valid(const HolidayRecord& holiday) {
  // The longest each month can be.
  constexpr std::array<std::uint8_t, 12> kLongest = {31, 29, 31, 30, 31, 30,
                                                     31, 31, 30, 31, 30, 31};
  // Checked first, since month - 1 indexes kLongest below and a month of 0 or 13 would fall
  // outside it.
  if (holiday.month < 1 || holiday.month > 12) return false;
  if (holiday.kind == RecordKind::VariableHoliday) {
    return holiday.occurrence >= 1 && holiday.occurrence <= 5 && holiday.weekday >= 1 &&
           holiday.weekday <= 7;
  }
  return holiday.day >= 1 && holiday.day <= kLongest[holiday.month - 1u];
}

// Variable entries give month, occurrence, weekday: 11, 4, 5 is the fourth Thursday of November.
// Each name line fits in 10 characters, so none is cut.
std::array<HolidayRecord, 6> default_holidays() {
  return {
      fixed_holiday(1, 1, "New Years", "Day"),      fixed_holiday(7, 4, "Independce", "Day"),
      fixed_holiday(12, 25, "Christmas", "Day"),    variable_holiday(11, 4, 5, "Thanks-", "giving"),
      variable_holiday(5, 2, 2, "Memorial", "Day"), variable_holiday(9, 1, 2, "Labor", "Day"),
  };
}

}  // namespace records
