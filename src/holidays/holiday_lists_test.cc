// Holiday records, lists and the variable-holiday rule.
#include "holidays/holiday_lists.h"

#include <gtest/gtest.h>

#include "core/calendar_dates.h"

namespace {

int holiday_day(int year, int month, int occurrence_index, int weekday_index) {
  return variable_holiday_day(occurrence_index, weekday_index, weekday(day_number(month, 1, year)),
                              month_length(year, month));
}

TEST(VariableHolidayDayTest, KnownDates) {
  struct Case {
    int year, month, occurrence, weekday, day;
  } cases[] = {
      {2025, 9, 0, 1, 1},    // first Monday of September 2025
      {2021, 5, 4, 1, 31},   // last Monday of May 2021 is the fifth
      {2024, 5, 4, 1, 27},   // last Monday of May 2024 is the fourth
      {1992, 11, 3, 4, 26},  // fourth Thursday of November 1992
      {1992, 5, 1, 1, 11},   // second Monday of May 1992
      {2026, 12, 4, 4, 31},  // last Thursday of December 2026
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holiday_day(c.year, c.month, c.occurrence, c.weekday), c.day)
        << c.year << "-" << c.month << " occurrence " << c.occurrence << " weekday " << c.weekday;
  }
}

TEST(HolidayEntryTest, RecordsBecomeEntriesWithIndexesFromZero) {
  const VariableHoliday variable =
      variable_holiday_entry(records::variable_holiday(11, 4, 5, "Thanks-", "giving"));
  EXPECT_EQ(variable.month, 11);
  EXPECT_EQ(variable.occurrence, 3);
  EXPECT_EQ(variable.weekday, 4);
  EXPECT_EQ(holiday_name_text(variable.line1), "Thanks-   ");
  EXPECT_EQ(holiday_name_text(variable.line2), "giving    ");
  EXPECT_EQ(variable.line1[kHolidayNameLength], '\0');  // the slot stays zero-filled

  const FixedHoliday fixed = fixed_holiday_entry(records::fixed_holiday(12, 25, "Christmas", ""));
  EXPECT_EQ(fixed.month, 12);
  EXPECT_EQ(fixed.day, 25);
  EXPECT_EQ(holiday_name_text(fixed.line2), "          ");

  // A record whose key bytes were cut off reads as month 0, the end marker.
  const VariableHoliday cut =
      variable_holiday_entry(records::holiday_from_note(records::RecordKind::VariableHoliday, ""));
  EXPECT_EQ(cut.month, 0);
  EXPECT_EQ(cut.occurrence, -1);
}

TEST(HolidayListTest, EndsAtMonthZeroAndRefusesPastItsRoom) {
  FixedHolidayList list;
  EXPECT_EQ(list.size(), 0);
  for (int i = 0; i < kHolidayListRoom; ++i) {
    ASSERT_TRUE(
        list.append({1, static_cast<std::int16_t>(i + 1), holiday_name("x"), holiday_name("")}));
  }
  EXPECT_EQ(list.size(), kHolidayListRoom);
  EXPECT_FALSE(list.append({2, 1, {}, {}}));
  EXPECT_EQ(list[kHolidayListRoom].month, 0);
}

}  // namespace
