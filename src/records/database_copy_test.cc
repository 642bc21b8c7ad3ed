// The condense's whole copy: every record of the original, in storage order,
// and no copy of a database that does not open.
#include "records/database_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "records/holiday_record.h"
#include "records/note_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

// Copies a small database and compares the records read back from the new files with those stored,
// then tries a source that does not exist.
class DatabaseCopyTest : public records_testing::SchemaDatabaseTest {};

TEST_F(DatabaseCopyTest, TheCopyHoldsEveryRecordInStorageOrder) {
  // The later date is stored first, so a copy made in date order would fail the comparison.
  const std::vector<DbRecord> stored = {
      records::note_record("20260105", "a note"),
      records::holiday_record(records::fixed_holiday(7, 4, "Fourth", "")),
      records::note_record("20260101", "an earlier day"),
  };
  Database* db = db_open(records::kDatabaseName);
  ASSERT_NE(db, nullptr);
  for (const DbRecord& record : stored) ASSERT_EQ(db_add(db, nullptr, record), 1);
  // Closed first, so that the copy starts from finished files.
  ASSERT_EQ(db_close(db), 1);

  ASSERT_TRUE(records::database_copy(records::kDatabaseName, "newdb"));
  db_shutdown();
  const std::filesystem::path copy = directory.path() / "copy";
  std::filesystem::create_directory(copy);
  for (const char* extension : {".DB", ".IDX"}) {
    // The copy takes the PLANIFEX name in a directory of its own, where it cannot replace the
    // original.
    std::filesystem::rename(directory.path() / (std::string("NEWDB") + extension),
                            copy / (std::string("PLANIFEX") + extension));
  }
  EXPECT_EQ(records_testing::dumped_records(copy), stored);
}

TEST_F(DatabaseCopyTest, ADatabaseThatDoesNotOpenIsNotCopied) {
  EXPECT_FALSE(records::database_copy("absent", "newdb"));
  // The source is counted before any copying starts, so no target file appears.
  EXPECT_FALSE(std::filesystem::exists(directory.path() / "NEWDB.DB"));
}

}  // namespace
