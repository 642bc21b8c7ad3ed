// Start-up's open and check and the condense: what the check finds of a
// sound, a damaged and a missing database, when it asks for the whole
// check; a condense that drops the free space and keeps every record and
// the identity, and one whose copy cannot be made, which leaves the files
// as they were.
#include "records/database_upkeep.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "db/db_engine.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/file_system.h"
#include "records/holiday_record.h"
#include "records/note_record.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

namespace fs = std::filesystem;
using platform::testing::file_text;

// Exercises database_start_check and database_condense on real files in the fixture's directory,
// with the engine running underneath. A test stores records, leaves a free block where the second
// one was, and then compares the files before and after the call. db_shutdown comes before files
// are dumped or compared, so that no database is still open. The failing condense puts a file
// system that refuses one file under the engine, and TearDown takes it away again.
class DatabaseUpkeepTest : public records_testing::SchemaDatabaseTest {
 protected:
  // A test may have handed the engine a FaultyFileSystem that lives in its own body and is gone by
  // now, so the pointer is dropped before the base teardown runs.
  void TearDown() override {
    db::set_file_system(nullptr);
    SchemaDatabaseTest::TearDown();
  }
  std::string at(const char* name) const { return (directory.path() / name).string(); }
  // Stores the records, then deletes the second one (leaving a free block).
  void store_and_delete_second(const std::vector<DbRecord>& records) {
    // An ASSERT in here ends only this helper; the calling test goes on.
    Database* db = db_open(records::kDatabaseName);
    ASSERT_NE(db, nullptr);
    for (const DbRecord& record : records) ASSERT_EQ(db_add(db, nullptr, record), 1);
    DbIndex* dates = db_index(db, records::kDateIndex);
    ASSERT_NE(dates, nullptr);
    // Field 0 is the date, so the second record must be a note, and the only one on its date, for
    // the find to land on it.
    ASSERT_EQ(db_find(db, dates, {"N", records[1][0]}), 2);
    ASSERT_EQ(db_delete(db, dates), 1);
    ASSERT_EQ(db_close(db), 1);
  }
};

// The callback's answer picks the check, so both answers are tried on the same database.
TEST_F(DatabaseUpkeepTest, ASoundDatabaseHasNoProblemsInEitherCheck) {
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "whole check" : "schema check");
    std::vector<bool> asked;
    const records::StartCheck check =
        records::database_start_check(records::kDatabaseName, [&](bool journal_met) {
          asked.push_back(journal_met);
          return whole;
        });
    // One element, false: the callback was asked exactly once, and the open met no journal.
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_FALSE(check.not_opened);
    EXPECT_EQ(check.journal.kind, DbJournalReport::kNone);
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(check.problems.empty()) << check.problems.front();
  }
}

TEST_F(DatabaseUpkeepTest, AnUnreadableIndexFileIsAProblemOfTheOpenedDatabase) {
  // The temporary stream closes at the end of the statement, so the ten zero bytes are in the file
  // before the open. The data file is untouched, which is why the database still opens.
  std::ofstream(at("PLANIFEX.IDX"), std::ios::binary | std::ios::trunc) << std::string(10, '\0');
  int asked = 0;
  // The comma expression counts the call and answers false, so the schema check alone has to
  // report the index file.
  const records::StartCheck check = records::database_start_check(
      records::kDatabaseName, [&](bool) { return ++asked, false; });
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(check.not_opened);
  ASSERT_FALSE(check.problems.empty());
  EXPECT_EQ(check.problems.front(),
            "the index file cannot be read: Isam index file possibly corrupted");
}

TEST_F(DatabaseUpkeepTest, ADatabaseThatDoesNotOpenIsNotCheckedAndSaysWhy) {
  int asked = 0;
  const records::StartCheck check =
      records::database_start_check("absent", [&](bool) { return ++asked, true; });
  // The callback would ask for the whole check, but a failed open returns before it is reached.
  EXPECT_EQ(asked, 0);
  ASSERT_TRUE(check.not_opened);
  EXPECT_EQ(check.not_opened->number, kDbFileNotFound);
  EXPECT_EQ(check.not_opened->os_error, ENOENT);
  EXPECT_EQ(check.problems, std::vector<std::string>{"cannot open: File not found"});
}

TEST_F(DatabaseUpkeepTest, TheCondenseDropsTheFreeSpaceAndKeepsRecordsAndIdentity) {
  // The middle note is the one deleted; its 600 characters make the dropped space large enough to
  // measure.
  const std::vector<DbRecord> stored = {
      records::note_record("20260105", "a note"),
      records::note_record("20260106", std::string(600, 'x')),
      records::holiday_record(records::fixed_holiday(7, 4, "Fourth", "")),
  };
  store_and_delete_second(stored);
  const std::string identity = file_text(at("PLANIFEX.ID"));
  const auto size_before = fs::file_size(at("PLANIFEX.DB"));
  const records::Status condensed = records::database_condense(records::kDatabaseName);
  ASSERT_TRUE(condensed) << condensed.error().text;
  db_shutdown();
  EXPECT_EQ(records_testing::dumped_records(directory.path()),
            (std::vector<DbRecord>{stored[0], stored[2]}));
  // The file must shrink by more than the deleted text alone.
  EXPECT_LT(fs::file_size(at("PLANIFEX.DB")), size_before - 600);
  EXPECT_EQ(file_text(at("PLANIFEX.ID")), identity);
  // The copy's data and index files were renamed away, its identity file removed.
  for (const char* left : {"NEWDB.DB", "NEWDB.IDX", "NEWDB.ID"}) EXPECT_FALSE(fs::exists(at(left)));
}

TEST_F(DatabaseUpkeepTest, ACondenseWhoseCopyCannotBeMadeLeavesTheFilesAsTheyWere) {
  store_and_delete_second({records::note_record("20260105", "a note"),
                           records::note_record("20260106", "gone")});
  // Whole file contents are kept, as a size or a record count could miss a changed byte.
  const std::string data = file_text(at("PLANIFEX.DB"));
  const std::string index = file_text(at("PLANIFEX.IDX"));
  platform::FaultyFileSystem refusing;
  // The file is refused under its bare name and its full path, so the copy fails whichever form
  // the engine uses.
  refusing.refuse("NEWDB.DB", EACCES);
  refusing.refuse(at("NEWDB.DB"), EACCES);
  db_shutdown();
  // Only the engine gets the refusing file system; database_condense does its own removes and
  // renames through platform::os().files().
  db::set_file_system(&refusing);
  const records::Status condensed = records::database_condense(records::kDatabaseName);
  ASSERT_FALSE(condensed);
  // kWrite says the copy itself failed; kCommit would mean that a finished copy could not be
  // renamed into place.
  EXPECT_EQ(condensed.error().step, records::StoreStep::kWrite);
  EXPECT_EQ(condensed.error().text, "the copy cannot be made");
  db_shutdown();
  EXPECT_EQ(file_text(at("PLANIFEX.DB")), data);
  EXPECT_EQ(file_text(at("PLANIFEX.IDX")), index);
  for (const char* left : {"NEWDB.DB", "NEWDB.IDX", "NEWDB.ID"}) EXPECT_FALSE(fs::exists(at(left)));
}

}  // namespace
