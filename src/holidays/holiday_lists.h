// The two in-memory holiday lists, and the variable-holiday rule.
//
// The entries come from the holiday records of the database
// (records/holiday_record.h), whose occurrence 1-5 and weekday 1-7 become
// indexes from 0 here. The lists hold up to 26 entries each (25 are loaded
// at start-up) and end at the first entry whose month is 0. The grid reads
// them; only the holiday dialogs change them after start-up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/holiday_record.h"

inline constexpr int kHolidayNameLength = static_cast<int>(records::kHolidayNameLength);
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

// The list entries of holiday records.
FixedHoliday fixed_holiday_entry(const records::HolidayRecord& record);
VariableHoliday variable_holiday_entry(const records::HolidayRecord& record);

// The day of the month on which a variable holiday falls: occurrence index
// 0-3 first to fourth, 4 last; weekday index 0 Sunday; the weekday of the
// month's 1st and the month's length.
int variable_holiday_day(int occurrence_index, int weekday_index, int first_weekday,
                         int month_length);
