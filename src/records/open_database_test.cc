// The scoped opening of "planifex": the index it takes, closing at the end
// of the scope or earlier, and the program's end with the caller's message
// and status, the terminal given back first.
#include "records/open_database.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/os/fatal_exit.h"
#include "records/holiday_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

namespace fs = std::filesystem;

class OpenDatabaseTest : public records_testing::SchemaDatabaseTest {
 protected:
  // What `body` prints when it ends the program, the terminal restore
  // writing a mark first.
  std::string output_of_ending(const std::function<void()>& body, int status) {
    return records_testing::output_of_ending(
        [&] {
          platform::fatal_exit_restore_set([] { std::fputs("[restored]", stdout); });
          body();
        },
        status, directory.path());
  }
};

TEST_F(OpenDatabaseTest, WorksThroughTheNamedIndexAndClosesWhenTheScopeEnds) {
  {
    records::OpenDatabase database(records::kPhoneIndex, "\nnot used", 0);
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
  records::OpenDatabase database("no such index", "\nnot used", 0);
  EXPECT_NE(database.db(), nullptr);
  EXPECT_EQ(database.index(), nullptr);
  EXPECT_EQ(db_error, 8);
}

TEST_F(OpenDatabaseTest, CloseEndsItEarlyOnceAndAMovedFromScopeClosesNothing) {
  records::OpenDatabase first(records::kDateIndex, "\nnot used", 0);
  records::OpenDatabase second(std::move(first));
  EXPECT_EQ(first.db(), nullptr);
  EXPECT_EQ(first.close(), 1);
  ASSERT_NE(second.db(), nullptr);
  EXPECT_EQ(second.close(), 1);
  EXPECT_EQ(second.db(), nullptr);
  EXPECT_EQ(second.index(), nullptr);
  EXPECT_EQ(second.close(), 1);
  // Closed for good: it opens again.
  records::OpenDatabase third(records::kDateIndex, "\nnot used", 0);
  EXPECT_TRUE(third);
}

TEST_F(OpenDatabaseTest, AMissingDatabaseEndsTheProgramWithTheCallersMessage) {
  fs::remove("PLANIFEX.DB");
  fs::remove("PLANIFEX.IDX");
  const std::string output = output_of_ending(
      [] { records::OpenDatabase database(records::kDateIndex, "\nError reopening database", 0); },
      0);
  EXPECT_EQ(output, "[restored]\nError reopening database");
}

TEST_F(OpenDatabaseTest, EndEndsTheProgramWithItsOwnMessageAndStatus) {
  const std::string output = output_of_ending(
      [] {
        records::OpenDatabase database(records::kDateIndex, "\nnot used", 0);
        database.end("\nError reading parameter record", 1);
      },
      1);
  EXPECT_EQ(output, "[restored]\nError reading parameter record");
}

}  // namespace
