// Loading the holiday lists from a real database: the first 25 of each kind
// in key order, damaged records passed over, and the end of the program
// without the database.
#include "holidays/holidays_load.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "db/database.h"
#include "holidays/holiday_lists.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "records/holiday_record.h"
#include "records/note_record.h"
#include "records/phone_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

namespace fs = std::filesystem;

class HolidaysLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::app_state_reset();
    inside_.emplace(temp_.path());
    db_ = db_create(records::kDatabaseName, 0, records::field_names());
    ASSERT_NE(db_, nullptr);
    ASSERT_EQ(db_create_index(db_, records::kDateIndex, records::date_index_fields()), 1);
    ASSERT_EQ(db_create_index(db_, records::kPhoneIndex, records::phone_index_fields()), 1);
    index_ = db_index(db_, records::kPhoneIndex);
  }
  // The database closes while its directory is current.
  void TearDown() override { platform::app_state_reset(); }
  void add(const records::HolidayRecord& holiday) {
    ASSERT_EQ(db_add(db_, index_, records::holiday_record(holiday)), 1);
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
    add(records::fixed_holiday(1 + (i - 1) / 28, 1 + (i - 1) % 28, "F" + std::to_string(i), ""));
  add(records::variable_holiday(11, 4, 5, "Thanks-", "giving"));
  add(records::variable_holiday(5, 2, 2, "Memorial", "Day"));
  ASSERT_EQ(db_add(db_, index_, records::phone_record({"Smith", {}, "555"})), 1);
  ASSERT_EQ(db_add(db_, index_, records::note_record("19920803", "a note")), 1);
  ASSERT_EQ(db_close(db_), 1);

  EXPECT_TRUE(holidays_load());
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

TEST_F(HolidaysLoadTest, DamagedRecordsArePassedOverAndTheRestAreLoaded) {
  add(records::fixed_holiday(1, 1, "New Years", "Day"));
  // A month 13, February 30, April 31, a day 0 (a note cut after its
  // month), a month 0 (a note without its bytes, which would end the list
  // if it were taken), and a variable holiday with a sixth occurrence and
  // one cut before its weekday.
  const DbRecord damaged[] = {
      {"", "", "\x03\x03", "F", ""},
      {"", "", "\x0D\x01", "F", "\x0D\x01" + std::string(20, 'x')},
      {"", "", "\x02\x1E", "F", "\x02\x1E" + std::string(20, 'x')},
      {"", "", "\x04\x1F", "F", "\x04\x1F" + std::string(20, 'x')},
      {"", "", "\x05", "F", "\x05"},
      {"", "", "\x05\x06\x02", "V", "\x05\x06\x02" + std::string(20, 'x')},
      {"", "", "\x09\x01", "V", "\x09\x01"},
  };
  for (const DbRecord& record : damaged) ASSERT_EQ(db_add(db_, index_, record), 1);
  add(records::fixed_holiday(2, 29, "Leap", "Day"));
  add(records::fixed_holiday(12, 25, "Christmas", "Day"));
  add(records::variable_holiday(11, 4, 5, "Thanks-", "giving"));
  ASSERT_EQ(db_close(db_), 1);

  EXPECT_TRUE(holidays_load());
  const FixedHolidayList& fixed = fixed_holidays();
  ASSERT_EQ(fixed.size(), 3);
  EXPECT_EQ(holiday_name_text(fixed[0].line1), "New Years ");
  EXPECT_EQ(holiday_name_text(fixed[1].line1), "Leap      ");
  EXPECT_EQ(holiday_name_text(fixed[2].line1), "Christmas ");
  const VariableHolidayList& variable = variable_holidays();
  ASSERT_EQ(variable.size(), 1);
  EXPECT_EQ(variable[0].month, 11);
  // The damaged records stay in the database as they were.
  Database* db = db_open(records::kDatabaseName);
  ASSERT_NE(db, nullptr);
  EXPECT_EQ(db_find(db, db_index(db, records::kPhoneIndex), {"F", "\x0D\x01"}), 2);
  db_close(db);
}

TEST_F(HolidaysLoadTest, NoDatabaseEndsTheProgramWithItsMessage) {
  ASSERT_EQ(db_close(db_), 1);
  fs::remove("PLANIFEX.DB");
  fs::remove("PLANIFEX.IDX");
  EXPECT_EQ(records_testing::output_of_end([] { return holidays_load(); }, 1, temp_.path()),
            "\nError reopening database in load holidays function");
}

}  // namespace
