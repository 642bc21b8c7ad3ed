// The holiday records HolidayRecord, kept under "phone index":
//
//   field        fixed holiday ('F')          variable holiday ('V')
//   Date, Time   empty                        empty
//   Short note   month, day                   month, occurrence, weekday
//   Switch       "F"                          "V"
//   Note         the Short note bytes, then name line 1 (10 characters),
//                then name line 2 (10 characters): 22 or 23 bytes
//
// Month (1-12), day (1-31), occurrence (1-4 first to fourth, 5 last) and
// weekday (1 Sunday to 7 Saturday) are raw byte values, not digits. Because
// "phone index" keys on ("Switch", "Short note"), fixed holidays lie in
// month-day order and variable ones in month, occurrence, weekday order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "db/database.h"
#include "records/schema.h"

namespace records {

inline constexpr std::size_t kHolidayNameLength = 10;

// A holiday as its record holds it.
struct HolidayRecord {
  RecordKind kind = RecordKind::FixedHoliday;  // or VariableHoliday
  std::uint8_t month = 0;
  std::uint8_t day = 0;         // fixed holidays
  std::uint8_t occurrence = 0;  // variable holidays
  std::uint8_t weekday = 0;     // variable holidays
  std::string line1;            // kHolidayNameLength characters each
  std::string line2;
};

// A name line: the text blank-padded or cut to 10 characters.
std::string holiday_name_line(std::string_view text);

// Holidays with their name lines made 10 characters long.
HolidayRecord fixed_holiday(int month, int day, std::string_view line1, std::string_view line2);
HolidayRecord variable_holiday(int month, int occurrence, int weekday, std::string_view line1,
                               std::string_view line2);

// The raw key bytes (the "Short note"): month and day, or month, occurrence
// and weekday.
std::string holiday_key_bytes(const HolidayRecord& holiday);
// A holiday's key under "phone index".
DbNames holiday_key(const HolidayRecord& holiday);
// The key that lies before the first holiday of a kind.
DbNames holiday_kind_start(RecordKind kind);

// The five field values of a holiday.
DbRecord holiday_record(const HolidayRecord& holiday);

// The holiday of a kind from a record's "Note" field. A field cut short
// reads as if it were padded: missing key bytes as 0, missing name
// characters as blanks.
HolidayRecord holiday_from_note(RecordKind kind, std::string_view note);

// Whether a holiday names a day there can be: month 1-12 and a day of that
// month in some year (February 29 included), or an occurrence 1-5 and a
// weekday 1-7. A record that breaks this is damaged.
bool holiday_is_valid(const HolidayRecord& holiday);

// The six holidays a new database gets: New Year's Day, Independence Day,
// Christmas, Thanksgiving, Memorial Day and Labor Day.
std::array<HolidayRecord, 6> default_holidays();

}  // namespace records
