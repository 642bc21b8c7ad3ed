// Loading the holiday lists from a real database.
#include "holidays/holidays_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "db/database.h"
#include "holidays/holiday_lists.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"

namespace {

namespace fs = std::filesystem;

class HolidaysLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::app_state_reset();
    inside_.emplace(temp_.path());
    db_ = db_create("planifex", 0, {"Date", "Time", "Short note", "Switch", "Note"});
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(db_create_index(db_, "date & time", {"switch", "Date"}), 1);
    ASSERT_EQ(db_create_index(db_, "phone index", {"Switch", "Short note"}), 1);
    index_ = db_index(db_, "phone index");
  }
  // The database closes while its directory is current.
  void TearDown() override { platform::app_state_reset(); }
  void add(const HolidayRecord& holiday) {
    ASSERT_EQ(db_add(db_, index_, DbRecord(holiday.fields.begin(), holiday.fields.end())), 1);
  }

  platform::testing::TempDirectory temp_;
  std::optional<platform::testing::CurrentDirectory> inside_;
  Database* db_ = nullptr;
  DbIndex* index_ = nullptr;
};

TEST_F(HolidaysLoadTest, TakesTheFirstTwentyFiveOfEachKindInKeyOrder) {
  // Thirty fixed holidays added in reverse order, and phone entries and
  // notes around them.
  for (int i = 30; i >= 1; --i)
    add(fixed_holiday_record(1 + (i - 1) / 28, 1 + (i - 1) % 28, "F" + std::to_string(i), ""));
  add(variable_holiday_record(11, 4, 5, "Thanks-", "giving"));
  add(variable_holiday_record(5, 2, 2, "Memorial", "Day"));
  ASSERT_EQ(db_add(db_, index_, {"", "", "Smith", "P", "phone entry"}), 1);
  ASSERT_EQ(db_add(db_, index_, {"19920803", "hhmmss", std::string(77, ' '), "N", "a note"}), 1);
  ASSERT_EQ(db_close(db_), 1);

  ASSERT_TRUE(holidays_load());
  const FixedHolidayList& fixed = fixed_holidays();
  ASSERT_EQ(fixed.size(), 25);
  EXPECT_EQ(fixed[0].month, 1);
  EXPECT_EQ(fixed[0].day, 1);
  EXPECT_EQ(holiday_name_text(fixed[0].line1), "F1        ");
  EXPECT_EQ(fixed[24].day, 25);
  EXPECT_EQ(fixed[25].month, 0);

  const VariableHolidayList& variable = variable_holidays();
  ASSERT_EQ(variable.size(), 2);
  EXPECT_EQ(variable[0].month, 5);
  EXPECT_EQ(variable[0].occurrence, 1);
  EXPECT_EQ(variable[0].weekday, 1);
  EXPECT_EQ(holiday_name_text(variable[1].line2), "giving    ");
}

TEST_F(HolidaysLoadTest, NoDatabaseLeavesTheListsEmpty) {
  ASSERT_EQ(db_close(db_), 1);
  fixed_holidays().append({1, 1, holiday_name("old"), holiday_name("")});
  fs::remove("PLANIFEX.DB");
  fs::remove("PLANIFEX.IDX");
  EXPECT_FALSE(holidays_load());
  EXPECT_EQ(fixed_holidays().size(), 0);
}

}  // namespace
