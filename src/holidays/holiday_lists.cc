// Holiday records, the holiday lists and the variable-holiday date rule.
#include "holidays/holiday_lists.h"

#include <algorithm>

#include "platform/os/state_reset.h"

HolidayName holiday_name(std::string_view text) {
  HolidayName name{};
  for (int i = 0; i < kHolidayNameLength; ++i) {
    name[i] = i < static_cast<int>(text.size()) ? text[i] : ' ';
  }
  return name;
}

std::string_view holiday_name_text(const HolidayName& name) {
  return std::string_view(name.data(), kHolidayNameLength);
}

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

namespace {
std::string note_with_names(std::string key, std::string_view line1, std::string_view line2) {
  std::string note = key;
  note += holiday_name_text(holiday_name(line1));
  note += holiday_name_text(holiday_name(line2));
  return note;
}
}  // namespace

HolidayRecord fixed_holiday_record(int month, int day, std::string_view line1,
                                   std::string_view line2) {
  std::string key{static_cast<char>(month), static_cast<char>(day)};
  return {{"", "", key, "F", note_with_names(key, line1, line2)}};
}

HolidayRecord variable_holiday_record(int month, int occurrence, int weekday,
                                      std::string_view line1, std::string_view line2) {
  std::string key{static_cast<char>(month), static_cast<char>(occurrence),
                  static_cast<char>(weekday)};
  return {{"", "", key, "V", note_with_names(key, line1, line2)}};
}

namespace {
// A Note field cut short reads as if padded with blanks (its key bytes as 0).
std::string padded_note(std::string_view note, std::size_t key_length) {
  std::string text(note);
  if (text.size() < key_length) text.resize(key_length, '\0');
  text.resize(std::max(text.size(), key_length + 2 * kHolidayNameLength), ' ');
  return text;
}
}  // namespace

bool fixed_holiday_from_note(std::string_view stored, FixedHoliday& out) {
  const std::string note = padded_note(stored, 2);
  out.month = static_cast<unsigned char>(note[0]);
  out.day = static_cast<unsigned char>(note[1]);
  out.line1 = holiday_name(std::string_view(note).substr(2, kHolidayNameLength));
  out.line2 =
      holiday_name(std::string_view(note).substr(2 + kHolidayNameLength, kHolidayNameLength));
  return true;
}

bool variable_holiday_from_note(std::string_view stored, VariableHoliday& out) {
  const std::string note = padded_note(stored, 3);
  out.month = static_cast<unsigned char>(note[0]);
  out.occurrence = static_cast<std::int16_t>(static_cast<unsigned char>(note[1]) - 1);
  out.weekday = static_cast<std::int16_t>(static_cast<unsigned char>(note[2]) - 1);
  out.line1 = holiday_name(std::string_view(note).substr(3, kHolidayNameLength));
  out.line2 =
      holiday_name(std::string_view(note).substr(3 + kHolidayNameLength, kHolidayNameLength));
  return true;
}

int variable_holiday_day(int occurrence_index, int weekday_index, int first_weekday,
                         int month_length) {
  const int first = 1 + ((weekday_index - first_weekday + 7) % 7 + 7) % 7;
  if (occurrence_index >= 0 && occurrence_index <= 3) return first + 7 * occurrence_index;
  int day = first;
  while (day + 7 <= month_length) day += 7;
  return day;
}
