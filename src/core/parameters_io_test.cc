// The parameter record on a real database: the program ends, each time with
// its own message and status, when the database cannot be opened to read or
// write the parameters, or when the record cannot be written back; a record
// longer than its fixed length is read as that length and written back so.
#include "core/parameters_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "core/parameter_record.h"
#include "core/program_testing.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "platform/os/file_system.h"
#include "records/open_database.h"
#include "records/parameter_block.h"
#include "records/records_testing.h"
#include "records/schema.h"
#include "screen/window.h"

namespace {

namespace fs = std::filesystem;
using records_testing::output_of_end;
using records_testing::output_of_ending;

using ParametersIoTest = core_testing::ProgramTest;

TEST_F(ParametersIoTest, WithoutTheDatabaseLoadAndSaveEndWithTheirOwnMessages) {
  fs::remove("PLANIFEX.DB");
  fs::remove("PLANIFEX.IDX");
  EXPECT_EQ(
      output_of_end(
          [this] { return records_testing::end_of(parameters_load(settings, colour_question)); }, 1,
          directory),
      "\nError reopening database for param read");
  EXPECT_EQ(output_of_end([this] { return parameters_save(settings); }, 1, directory),
            "\nError reopening database");
}

TEST_F(ParametersIoTest, RecordThatCannotBeWrittenBackEndsWithStatusOne) {
  {
    records::OpenDatabase database = *records::OpenDatabase::open(records::kDateIndex);
    ASSERT_EQ(db_add(database.db(), database.index(), records::parameter_record(settings)), 1);
  }
  const std::string output = output_of_ending(
      [this] {
        // Every write fails from here on; the file system stays in use up to
        // the engine's closing at exit, so the child ends here.
        db_shutdown();
        platform::FaultyFileSystem failing;
        failing.fail_writes_after(0);
        db::set_file_system(&failing);
        // A setting changed, so that there is something to write (bytes
        // equal to those stored are not written again).
        settings.set_byte(param::auto_paragraph, 'Y');
        records_testing::end_as_main(parameters_save(settings));
      },
      1, directory);
  EXPECT_EQ(output, "\nError modifying parameter record");
}

TEST_F(ParametersIoTest, ASettingsRecordOfTwiceItsLengthIsReadAsItsLengthAndWrittenBackSo) {
  ParameterRecord block = parameters_defaults(false);
  block.set_fixed(param::last_carry_date, "20260105");
  const DbRecord fixed = records::parameter_record(block);
  DbRecord doubled = fixed;
  doubled[4] += doubled[4];
  {
    records::OpenDatabase database = *records::OpenDatabase::open(records::kDateIndex);
    ASSERT_EQ(db_add(database.db(), database.index(), doubled), 1);
  }
  settings = parameters_defaults(true);
  // No colour question: the settings the record begins with are taken.
  const records::Outcome<SettingsLoad> loaded = parameters_load(settings, [] {
    ADD_FAILURE() << "the colour was asked";
    return true;
  });
  ASSERT_TRUE(loaded);
  EXPECT_FALSE(loaded->not_written);
  EXPECT_TRUE(std::ranges::equal(settings.bytes(), block.bytes()));
  EXPECT_EQ(records_testing::dumped_records(directory), std::vector<DbRecord>{fixed});
}

TEST_F(ParametersIoTest, ARecordThatCannotBeWrittenIsToldToTheCallerWithoutAWindow) {
  // No record yet: a new one is made with the colour set the caller's
  // question chose, and every write fails.
  db_shutdown();
  platform::FaultyFileSystem failing;
  failing.fail_writes_after(0);
  db::set_file_system(&failing);
  int asked = 0;
  const int windows = win_count();
  const records::Outcome<SettingsLoad> loaded = parameters_load(settings, [&] {
    ++asked;
    return false;
  });
  db_shutdown();
  db::set_file_system(nullptr);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(loaded->not_written);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(settings.byte(param::monochrome), 'Y');
  EXPECT_EQ(win_count(), windows);
}

}  // namespace
