// Alarm times: what the command line takes as a time, the moment a clock
// time stands for (today, or tomorrow once passed), and how both are shown.
#include "tocsin/alarm_time.h"

#include <gtest/gtest.h>

#include "tocsin/tocsin_testing.h"

namespace tocsin {
namespace {

using testing::local_moment;

TEST(AlarmTimeTest, TimesOfTheTwelveHourClockAreTaken) {
  struct Case {
    const char* text;
    int hour;  // -1: refused
    int minute;
  };
  // clang-format off
  const Case cases[] = {
      {"07:15p", 19, 15}, {"07:15P", 19, 15}, {"7:15pm", 19, 15}, {"12:00a", 0, 0},
      {"12:30p", 12, 30}, {"01:05a", 1, 5},   {"11:59PM", 23, 59},
      {"13:00p", -1, 0},  {"00:30a", -1, 0},  {"07:60p", -1, 0},  {"07:15", -1, 0},
      {"07:15x", -1, 0},  {"0715p", -1, 0},   {"07:5p", -1, 0},   {"07:15pmx", -1, 0},
      {"123:00p", -1, 0}, {" 7:15p", -1, 0},  {"07:15p ", -1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const TimeRead read = time_read(c.text);
    if (c.hour < 0) {
      EXPECT_FALSE(read.time) << c.text;
      EXPECT_NE(read.error.find("12-hour clock"), std::string::npos)
          << c.text << ": " << read.error;
    } else {
      ASSERT_TRUE(read.time) << c.text << ": " << read.error;
      EXPECT_EQ(*read.time, (ClockTime{c.hour, c.minute})) << c.text;
    }
  }
}

TEST(AlarmTimeTest, ABlankTimeIsRefusedAsBlank) {
  for (const char* text : {"  :   ", "  :  ", ":", " ", ""}) {
    const TimeRead read = time_read(text);
    EXPECT_FALSE(read.time) << '"' << text << '"';
    EXPECT_EQ(read.error, "no alarm time given (the time is blank)");
  }
}

TEST(AlarmTimeTest, TheNextMomentIsTodayUntilThatTimeHasPassed) {
  const std::int64_t now = local_moment(2026, 6, 10, 9, 5, 30);
  EXPECT_EQ(next_moment(now, {9, 6}), local_moment(2026, 6, 10, 9, 6, 0));
  EXPECT_EQ(next_moment(now, {23, 59}), local_moment(2026, 6, 10, 23, 59, 0));
  // Passed today, and the minute under way: tomorrow.
  EXPECT_EQ(next_moment(now, {9, 0}), local_moment(2026, 6, 11, 9, 0, 0));
  EXPECT_EQ(next_moment(now, {9, 5}), local_moment(2026, 6, 11, 9, 5, 0));
  // Over the end of a month and of a year.
  EXPECT_EQ(next_moment(local_moment(2026, 6, 30, 22, 0), {7, 0}), local_moment(2026, 7, 1, 7, 0));
  EXPECT_EQ(next_moment(local_moment(2026, 12, 31, 22, 0), {7, 0}), local_moment(2027, 1, 1, 7, 0));
}

TEST(AlarmTimeTest, TimesAndMomentsAreShownOnTheTwelveHourClock) {
  EXPECT_EQ(clock_text({0, 0}), "12:00 AM");
  EXPECT_EQ(clock_text({9, 6}), "09:06 AM");
  EXPECT_EQ(clock_text({12, 30}), "12:30 PM");
  EXPECT_EQ(clock_text({19, 15}), "07:15 PM");
  const std::int64_t moment = local_moment(2026, 12, 20, 21, 6, 0);
  EXPECT_EQ(moment_text(moment), "Sun 20 Dec 2026 09:06 PM");
  EXPECT_EQ(clock_time_of(moment), (ClockTime{21, 6}));
}

}  // namespace
}  // namespace tocsin
