// The scoped opening of "planifex": the index it takes, closing at the end
// of the scope or earlier, and the error given back when it does not open.
#include "records/open_database.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "records/holiday_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

namespace fs = std::filesystem;

using OpenDatabaseTest = records_testing::SchemaDatabaseTest;

TEST_F(OpenDatabaseTest, WorksThroughTheNamedIndexAndClosesWhenTheScopeEnds) {
  {
    records::OpenDatabase database = *records::OpenDatabase::open(records::kPhoneIndex);
    ASSERT_NE(database.db(), nullptr);
    ASSERT_NE(database.index(), nullptr);
    const records::HolidayRecord holiday = records::fixed_holiday(1, 1, "New Years", "Day");
    ASSERT_EQ(db_add(database.db(), database.index(), records::holiday_record(holiday)), 1);
    EXPECT_EQ(db_find(database.db(), database.index(), records::holiday_key(holiday)), 2);
    // Still open: the engine refuses to open it a second time.
    EXPECT_EQ(db_open(records::kDatabaseName), nullptr);
    EXPECT_EQ(db_error, 3);
  }
  Database* again = db_open(records::kDatabaseName);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(db_close(again), 1);
}

TEST_F(OpenDatabaseTest, AnUnknownIndexLeavesTheDatabaseOpenWithoutOne) {
  records::OpenDatabase database = *records::OpenDatabase::open("no such index");
  EXPECT_NE(database.db(), nullptr);
  EXPECT_EQ(database.index(), nullptr);
  EXPECT_EQ(db_error, 8);
}

TEST_F(OpenDatabaseTest, CloseEndsItEarlyOnceAndAMovedFromScopeClosesNothing) {
  records::OpenDatabase first = *records::OpenDatabase::open(records::kDateIndex);
  records::OpenDatabase second(std::move(first));
  EXPECT_EQ(first.db(), nullptr);
  EXPECT_EQ(first.close(), 1);
  ASSERT_NE(second.db(), nullptr);
  EXPECT_EQ(second.close(), 1);
  EXPECT_EQ(second.db(), nullptr);
  EXPECT_EQ(second.index(), nullptr);
  EXPECT_EQ(second.close(), 1);
  // Closed for good: it opens again.
  records::OpenDatabase third = *records::OpenDatabase::open(records::kDateIndex);
  EXPECT_TRUE(third);
}

TEST_F(OpenDatabaseTest, AMissingDatabaseGivesBackWhyItDidNotOpen) {
  fs::remove("PLANIFEX.DB");
  fs::remove("PLANIFEX.IDX");
  const records::Result<records::OpenDatabase> opened =
      records::OpenDatabase::open(records::kDateIndex);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error().step, records::StoreStep::kOpen);
  EXPECT_EQ(opened.error().number, kDbFileNotFound);
  EXPECT_EQ(opened.error().text, "cannot open the database");
  // Nothing was made in its place.
  EXPECT_FALSE(fs::exists("PLANIFEX.DB"));
}

}  // namespace
