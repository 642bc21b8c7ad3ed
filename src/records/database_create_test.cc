// Making a new database: its indexes and its six default holidays, as the
// files keep them.
#include "records/database_create.h"

#include <gtest/gtest.h>

#include <vector>

#include "db/database.h"
#include "platform/os/temp_directory_testing.h"
#include "records/holiday_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

TEST(DatabaseCreateTest, MakesBothIndexesAndTheDefaultHolidays) {
  platform::testing::TempDirectory directory;
  {
    const platform::testing::CurrentDirectory inside(directory.path());
    ASSERT_TRUE(records::database_create(records::kDatabaseName).ok());
    Database* db = db_open(records::kDatabaseName);
    ASSERT_NE(db, nullptr);
    // The engine lists the indexes made last first.
    EXPECT_EQ(*db_index_names(db), (DbNames{"Physical Index", "phone index", "date & time"}));
    EXPECT_EQ(db_close(db), 1);
    db_shutdown();
  }
  std::vector<DbRecord> expected;
  for (const records::HolidayRecord& holiday : records::default_holidays())
    expected.push_back(records::holiday_record(holiday));
  EXPECT_EQ(records_testing::dumped_records(directory.path()), expected);
}

}  // namespace
