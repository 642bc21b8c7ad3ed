// Holiday records, lists and the variable-holiday rule.
#include "holidays/holiday_lists.h"

#include <gtest/gtest.h>

#include "holidays/calendar_dates.h"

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

TEST(HolidayRecordTest, FieldsCarryRawBytesAndPaddedNames) {
  const HolidayRecord fixed = fixed_holiday_record(12, 25, "Christmas", "Day");
  EXPECT_EQ(fixed.fields[0], "");
  EXPECT_EQ(fixed.fields[2], std::string("\x0c\x19", 2));
  EXPECT_EQ(fixed.fields[3], "F");
  EXPECT_EQ(fixed.fields[4], std::string("\x0c\x19", 2) + "Christmas Day       ");

  const HolidayRecord variable = variable_holiday_record(11, 4, 5, "Thanks-", "giving");
  EXPECT_EQ(variable.fields[2], std::string("\x0b\x04\x05", 3));
  EXPECT_EQ(variable.fields[4].size(), 23u);

  VariableHoliday decoded;
  ASSERT_TRUE(variable_holiday_from_note(variable.fields[4], decoded));
  EXPECT_EQ(decoded.month, 11);
  EXPECT_EQ(decoded.occurrence, 3);
  EXPECT_EQ(decoded.weekday, 4);
  EXPECT_EQ(holiday_name_text(decoded.line1), "Thanks-   ");
  EXPECT_EQ(holiday_name_text(decoded.line2), "giving    ");

  FixedHoliday short_note;
  ASSERT_TRUE(fixed_holiday_from_note("\x01\x02Too short", short_note));
  EXPECT_EQ(short_note.day, 2);
  EXPECT_EQ(holiday_name_text(short_note.line1), "Too short ");
  EXPECT_EQ(holiday_name_text(short_note.line2), "          ");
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
