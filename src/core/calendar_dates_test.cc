// Day numbers, weekdays and month lengths.
#include "core/calendar_dates.h"

#include <gtest/gtest.h>

namespace {

// Checks the date functions in two ways: against fixed dates with known answers, and by walking
// more than two centuries day by day. The walk ties day_number and month_length together, since a
// wrong month length breaks the run of numbers at the next month.
TEST(CalendarDatesTest, WeekdaysOfKnownDates) {
  struct Case {
    int year, month, day, weekday;
  } cases[] = {
      {1992, 1, 1, 3},    // Wednesday
      {1900, 3, 1, 4},    // Thursday
      {1992, 8, 1, 6},    // Saturday
      {2000, 2, 29, 2},   // Tuesday
      {2026, 12, 20, 0},  // Sunday
      {1970, 1, 1, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(weekday(day_number(c.month, c.day, c.year)), c.weekday)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST(CalendarDatesTest, DayNumbersAreConsecutiveAcrossMonthsAndYears) {
  // Starting one below the first day's number sends that day through the same check as the others,
  // so no absolute day number is assumed.
  std::int32_t previous = day_number(1, 1, 1899) - 1;
  for (int year = 1899; year <= 2101; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= month_length(year, month); ++day) {
        const std::int32_t number = day_number(month, day, year);
        ASSERT_EQ(number, previous + 1) << year << "-" << month << "-" << day;
        previous = number;
      }
    }
  }
}

TEST(CalendarDatesTest, FebruaryFollowsTheGregorianRule) {
  EXPECT_EQ(month_length(1992, 2), 29);
  EXPECT_EQ(month_length(1993, 2), 28);
  EXPECT_EQ(month_length(1900, 2), 28);
  EXPECT_EQ(month_length(2100, 2), 28);
  EXPECT_EQ(month_length(2000, 2), 29);
  EXPECT_EQ(month_length(2024, 12), 31);
  // A month outside 1 to 12 gives length 0, which a day loop like the one above would simply skip.
  EXPECT_EQ(month_length(2024, 13), 0);
}

TEST(CalendarDatesTest, DateKeyAndNames) {
  EXPECT_EQ(date_key(1992, 8, 3), "19920803");
  EXPECT_STREQ(month_name(9), "September");
  EXPECT_FALSE(date_is_valid({2100, 2, 29}));
  EXPECT_TRUE(date_is_valid({2096, 2, 29}));
}

}  // namespace
