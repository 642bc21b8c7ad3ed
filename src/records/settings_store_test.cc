// The settings store: the states load() tells apart, a record longer than
// its fixed length, create() in place of a record of another version, and
// save() over the one record.
#include "records/settings_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "records/parameter_block.h"
#include "records/records_testing.h"
#include "records/schema.h"

namespace {

using records::SettingsStore;
using State = records::StoredSettings::State;

// The tests run the settings store and the engine's own calls against one database on disk.
// loaded() reads through a store opened for that call, so it sees what reached the files and not
// what an earlier store still held. engine_add() and the last test put records in past the store,
// which lets them set up contents that create() and save() are then measured against. Comparing
// dumped_records() with a vector of one record checks the bytes and also that no second record was
// left behind.
class SettingsStoreTest : public records_testing::SchemaDatabaseTest {
 protected:
  static records::StoredSettings loaded() {
    records::Result<records::StoredSettings> stored = SettingsStore::open()->load();
    EXPECT_TRUE(stored.ok()) << stored.error().text;
    // A failed load is reported above and gives default settings, so the caller's comparisons
    // still run without reading a value that is not there.
    return stored.ok() ? *stored : records::StoredSettings{};
  }
  // The ASSERT macros return from the function they stand in, so this has to be void, and a
  // failure here does not by itself stop the calling test.
  static void engine_add(const DbRecord& record) {
    Database* db = db_open(records::kDatabaseName);
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db_add(db, db_index(db, records::kDateIndex), record), 1);
    ASSERT_EQ(db_close(db), 1);
  }
};

TEST_F(SettingsStoreTest, SaveWritesOnlyOverARecordThatIsThere) {
  records::ParameterRecord block = records::parameters_defaults(true);
  EXPECT_EQ(loaded().state, State::kAbsent);
  // The result is a success that holds false: finding no record to replace is an answer, not an
  // error.
  EXPECT_EQ(*SettingsStore::open()->save(block), false);
  EXPECT_EQ(loaded().state, State::kAbsent);

  ASSERT_TRUE(SettingsStore::open()->create(block).ok());
  // The block now differs from what create() stored, so the comparisons below hold only when
  // save() wrote the new date.
  block.set_fixed(records::param::last_carry_date, "20260105");
  EXPECT_EQ(*SettingsStore::open()->save(block), true);
  const records::StoredSettings stored = loaded();
  EXPECT_EQ(stored.state, State::kCurrent);
  EXPECT_TRUE(std::ranges::equal(stored.block.bytes(), block.bytes()));
  EXPECT_EQ(records_testing::dumped_records(directory.path()),
            std::vector<DbRecord>{records::parameter_record(block)});
}

TEST_F(SettingsStoreTest, CreateReplacesARecordOfAnotherVersion) {
  // A block without its valid mark.
  records::ParameterRecord old;
  engine_add(records::parameter_record(old));
  EXPECT_EQ(loaded().state, State::kOtherVersion);

  const records::ParameterRecord block = records::parameters_defaults(false);
  ASSERT_TRUE(SettingsStore::open()->create(block).ok());
  EXPECT_EQ(loaded().state, State::kCurrent);
  EXPECT_EQ(records_testing::dumped_records(directory.path()),
            std::vector<DbRecord>{records::parameter_record(block)});
}

TEST_F(SettingsStoreTest, ARecordLongerThanItsFixedLengthIsReadAsThatLength) {
  records::ParameterRecord block = records::parameters_defaults(false);
  block.set_fixed(records::param::last_carry_date, "20260105");
  struct Case {
    const char* what;
    std::string surplus;
    bool oversized;
  };
  // Field 4 of the record holds the block's bytes. Appending the same string to it gives the field
  // of exactly twice the length.
  const std::string fixed = records::parameter_record(block)[4];
  const Case cases[] = {
      {"its own length", "", false},
      {"one byte more", "x", true},
      {"twice its length", fixed, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DbRecord record = records::parameter_record(block);
    record[4] += c.surplus;
    Database* db = db_open(records::kDatabaseName);
    ASSERT_NE(db, nullptr);
    DbIndex* index = db_index(db, records::kDateIndex);
    // From the second case on, the record of the case before is still there. The answer 2 means
    // the exact key was found and is current, which is what db_delete needs; without the delete,
    // the dump below could not be the one new record.
    if (db_find(db, index, records::parameter_key()) == 2) {
      ASSERT_EQ(db_delete(db, index), 1);
    }
    ASSERT_EQ(db_add(db, index, record), 1);
    ASSERT_EQ(db_close(db), 1);
    const records::StoredSettings stored = loaded();
    EXPECT_EQ(stored.state, State::kCurrent);
    EXPECT_EQ(stored.oversized, c.oversized);
    // The surplus shows in the oversized flag alone: the block read is the same in all three
    // cases.
    EXPECT_TRUE(std::ranges::equal(stored.block.bytes(), block.bytes()));
    // Loading changed nothing.
    EXPECT_EQ(records_testing::dumped_records(directory.path()), std::vector<DbRecord>{record});
  }
}

}  // namespace
