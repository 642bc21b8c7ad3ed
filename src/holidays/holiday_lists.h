// Holiday records and the two in-memory holiday lists.
//
// A holiday is a record of the "planifex" database under "phone index":
//
//   field        fixed holiday ("F")          variable holiday ("V")
//   Date, Time   empty                        empty
//   Short note   month, day (raw bytes)       month, occurrence 1-5, weekday 1-7
//   Switch       "F"                          "V"
//   Note         the Short note bytes, then name line 1 (10 characters),
//                then name line 2 (10 characters): 22 or 23 bytes
//
// Occurrence 1-4 is first to fourth, 5 is last; weekday 1 is Sunday.
// The lists hold up to 26 entries each (25 are loaded at start-up) and end at
// the first entry whose month is 0. The grid reads them; only the holiday
// dialogs change them after start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kHolidayNameLength = 10;
inline constexpr int kHolidaysLoaded = 25;
inline constexpr int kHolidayListRoom = 26;

// A name line: exactly ten characters in a zero-filled 16-byte slot.
using HolidayName = std::array<char, 16>;

HolidayName holiday_name(std::string_view text);  // blank-padded / cut to 10
std::string_view holiday_name_text(const HolidayName& name);

struct FixedHoliday {
  std::int16_t month = 0;  // 1-12; 0 ends the list
  std::int16_t day = 0;    // 1-31
  HolidayName line1{};
  HolidayName line2{};
};

struct VariableHoliday {
  std::int16_t month = 0;       // 1-12; 0 ends the list
  std::int16_t occurrence = 0;  // 0-3 first to fourth, 4 last
  std::int16_t weekday = 0;     // 0 Sunday - 6 Saturday
  HolidayName line1{};
  HolidayName line2{};
};

// A list of holidays with its end marker: entries [0, size()) are in use and
// entry size() has month 0.
template <typename Entry>
class HolidayList {
 public:
  int size() const {
    int n = 0;
    while (n < kHolidayListRoom && entries_[n].month != 0) ++n;
    return n;
  }
  bool full() const { return size() >= kHolidayListRoom; }
  Entry& operator[](int i) { return entries_[i]; }
  const Entry& operator[](int i) const { return entries_[i]; }
  // Appends behind the last entry; false when there is no room.
  bool append(const Entry& entry) {
    const int n = size();
    if (n >= kHolidayListRoom) return false;
    entries_[n] = entry;
    entries_[n + 1] = Entry{};
    return true;
  }
  void clear() { entries_.fill(Entry{}); }

 private:
  std::array<Entry, kHolidayListRoom + 1> entries_{};
};

using FixedHolidayList = HolidayList<FixedHoliday>;
using VariableHolidayList = HolidayList<VariableHoliday>;

// The program's two lists.
FixedHolidayList& fixed_holidays();
VariableHolidayList& variable_holidays();

// The five field values of a holiday record, in schema order
// (Date, Time, Short note, Switch, Note).
struct HolidayRecord {
  std::array<std::string, 5> fields;
};

HolidayRecord fixed_holiday_record(int month, int day, std::string_view line1,
                                   std::string_view line2);
HolidayRecord variable_holiday_record(int month, int occurrence, int weekday,
                                      std::string_view line1, std::string_view line2);

// Decodes the "Note" field of a record; a field cut short reads as if it
// were padded (key bytes 0, names blank). Always true.
bool fixed_holiday_from_note(std::string_view note, FixedHoliday& out);
bool variable_holiday_from_note(std::string_view note, VariableHoliday& out);

// The day of the month on which a variable holiday falls: occurrence index
// 0-3 first to fourth, 4 last; weekday index 0 Sunday; the weekday of the
// month's 1st and the month's length.
int variable_holiday_day(int occurrence_index, int weekday_index, int first_weekday,
                         int month_length);
