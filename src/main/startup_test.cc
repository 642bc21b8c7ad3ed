// Start-up on real files in a temporary directory: creating the database
// with its settings and default holidays, the colour question, replacing a
// record of another version, the to-do carry forward, finding the database
// on PATH, syncing a named vdir, and repairing a damaged index file.
#include "main/startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "core/app_state.h"
#include "core/parameter_record.h"
#include "core/parameters_io.h"
#include "db/database.h"
#include "db/db_names.h"
#include "holidays/holiday_lists.h"
#include "main/calendar_vdir.h"
#include "main/program_state.h"
#include "platform/bios_keys.h"
#include "platform/os/command_testing.h"
#include "platform/os/fake_environment_testing.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "screen/keyboard.h"
#include "screen/screen_testing.h"
#include "screen/window.h"

namespace {

namespace fs = std::filesystem;
using screen_testing::row_text;

class StartupTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    fs::create_directory(top_ / "home");
    inside_.emplace(top_ / "home");
    clock.set({1992, 8, 3, 9, 5, 0, 1});
  }
  // Ends the program's run as far as its state goes, for the next start-up.
  static void restart() { platform::app_state_reset(); }

  // The records of one kind (Switch value) in the order of an index.
  static std::vector<DbRecord> records(const char* index_name, std::string_view kinds) {
    std::vector<DbRecord> out;
    Database* db = db_open("planifex");
    if (db == nullptr) return out;
    DbIndex* index = db_index(db, index_name);
    if (index != nullptr && db_first(db, index) == 1) {
      do {
        DbRecord record;
        if (db_read(db, index, record) == 1 && record.size() > 3 &&
            kinds.find(record[3]) != std::string_view::npos) {
          out.push_back(record);
        }
      } while (db_next(db, index) == 1);
    }
    db_close(db);
    return out;
  }

  platform::testing::TempDirectory temp_;
  const fs::path& top_ = temp_.path();
  std::optional<platform::testing::CurrentDirectory> inside_;
};

TEST_F(StartupTest, FirstStartCreatesTheDatabaseWithSettingsAndHolidays) {
  console.text("y");
  EXPECT_TRUE(startup_run());
  EXPECT_TRUE(fs::exists("PLANIFEX.DB"));
  EXPECT_TRUE(fs::exists("PLANIFEX.IDX"));

  const std::vector<DbRecord> dated = records("date & time", "AN");
  ASSERT_EQ(dated.size(), 1u);
  EXPECT_EQ(dated[0][0], "PARAMETR");
  EXPECT_EQ(dated[0][1], "hhmmss");
  EXPECT_EQ(dated[0][2], std::string(77, ' '));
  EXPECT_EQ(dated[0][3], "A");
  EXPECT_EQ(dated[0][4], parameters_defaults(false).stored_text());

  const std::vector<DbRecord> holidays = records("phone index", "FV");
  ASSERT_EQ(holidays.size(), 6u);
  // Fixed holidays in month-day order, then variable ones by month,
  // occurrence, weekday.
  EXPECT_EQ(holidays[0][2], std::string("\x01\x01", 2));
  EXPECT_EQ(holidays[0][4], std::string("\x01\x01", 2) + "New Years Day       ");
  EXPECT_EQ(holidays[1][4], std::string("\x07\x04", 2) + "IndependceDay       ");
  EXPECT_EQ(holidays[2][4], std::string("\x0c\x19", 2) + "Christmas Day       ");
  EXPECT_EQ(holidays[3][4], std::string("\x05\x02\x02", 3) + "Memorial  Day       ");
  EXPECT_EQ(holidays[4][4], std::string("\x09\x01\x02", 3) + "Labor     Day       ");
  EXPECT_EQ(holidays[5][4], std::string("\x0b\x04\x05", 3) + "Thanks-   giving    ");
  for (const DbRecord& h : holidays) {
    EXPECT_EQ(h[0], "");
    EXPECT_EQ(h[1], "");
  }
  EXPECT_EQ(holidays[0][3], "F");
  EXPECT_EQ(holidays[5][3], "V");

  // The month is on the screen with the first weekday's holiday names, and
  // the clock with it before any wait for a key.
  EXPECT_EQ(row_text(1, 2, 11), "August 1992");
  EXPECT_EQ(row_text(1, 66, 11), "09:05:00 AM");
  EXPECT_EQ(program_state().settings.byte(param::monochrome), 'N');

  // The maintenance tool sees the same records and a sound database, once
  // the program's run (which holds the database's lock) is over.
  const char* bin = std::getenv("PLANIFEX_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  const std::string tool = std::string(bin) + "/planifex-db";
  restart();
  int status = -1;
  const std::string report = platform::testing::run_command(tool + " check planifex", &status);
  EXPECT_EQ(status, 0) << report;
  const std::string dump = platform::testing::run_command(tool + " dump planifex");
  EXPECT_NE(
      dump.find("\"record\":[\"PARAMETR\",\"hhmmss\",\"" + std::string(77, ' ') + "\",\"A\",\"1.4"),
      std::string::npos)
      << dump;
  EXPECT_NE(
      dump.find(
          "\"record\":[\"\",\"\",\"\\u0001\\u0001\",\"F\",\"\\u0001\\u0001New Years Day       \"]"),
      std::string::npos)
      << dump;
}

TEST_F(StartupTest, AnswerNStoresTheMonochromeSet) {
  console.text("n");
  EXPECT_TRUE(startup_run());
  const std::vector<DbRecord> dated = records("date & time", "AN");
  ASSERT_EQ(dated.size(), 1u);
  EXPECT_EQ(dated[0][4], parameters_defaults(true).stored_text());
  EXPECT_EQ(program_state().settings.byte(param::monochrome), 'Y');
}

TEST_F(StartupTest, RecordOfAnotherVersionIsReplacedAfterAskingAgain) {
  console.text("y");
  EXPECT_TRUE(startup_run());
  // Make the stored block one of another version.
  {
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    DbIndex* index = db_index(db, "date & time");
    ASSERT_EQ(db_find(db, index, {"A", "PARAMETR"}), 2);
    ParameterRecord old = parameters_defaults(false);
    old.set_text(param::version, "1.3");
    ASSERT_EQ(
        db_update(db, index, {"PARAMETR", "hhmmss", std::string(77, ' '), "A", old.stored_text()}),
        1);
    db_close(db);
  }
  restart();
  // The answer N can only have been read by the question.
  console.text("n");
  EXPECT_TRUE(startup_run());
  const std::vector<DbRecord> dated = records("date & time", "AN");
  ASSERT_EQ(dated.size(), 1u);
  EXPECT_EQ(dated[0][4], parameters_defaults(true).stored_text());
}

TEST_F(StartupTest, TheCarryForwardRunsBeforeTheMonthIsDrawn) {
  console.text("y");
  EXPECT_TRUE(startup_run());
  {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    std::string text = "** renew the passport";
    text.resize(74, ' ');
    ASSERT_EQ(db_add(db, index, {"19920802", "hhmmss", std::string(77, ' '), "N", text}), 1);
    db_close(db);
  }
  restart();
  EXPECT_TRUE(startup_run());
  const std::vector<DbRecord> dated = records("date & time", "N");
  ASSERT_EQ(dated.size(), 2u);
  EXPECT_EQ(dated[1][0], "19920803");
  EXPECT_EQ(dated[1][4], dated[0][4]);
  // Today's cell (the highlighted 3rd, a Monday) shows the new note's mark.
  EXPECT_EQ(screen_testing::char_at(11, 14), 0x0D);
  EXPECT_EQ(std::string(program_state().settings.text(param::last_carry_date).substr(0, 8)), "19920803");
}

// With a vdir named, start-up syncs it after the settings are read: the
// notes reach their files, and a file changed elsewhere changes its note.
TEST_F(StartupTest, ANamedVdirIsSyncedAtStart) {
  console.text("y");
  EXPECT_TRUE(startup_run());
  std::string text = "Dentist";
  text.resize(74, ' ');
  {
    Database* db = db_open("planifex");
    ASSERT_EQ(db_add(db, db_index(db, "date & time"),
                     {"19920804", "hhmmss", std::string(77, ' '), "N", text}),
              1);
    db_close(db);
  }
  restart();
  const fs::path vdir = top_ / "vdir";
  fs::create_directory(vdir);
  calendar_vdir_set(vdir.string());
  EXPECT_TRUE(startup_run());
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(vdir)) files.push_back(entry.path());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].filename().string().starts_with("19920804-"));
  std::stringstream written;
  written << std::ifstream(files[0]).rdbuf();
  EXPECT_NE(written.str().find("DESCRIPTION:Dentist\r\n"), std::string::npos) << written.str();

  std::string changed = written.str();
  changed.replace(changed.find("DESCRIPTION:Dentist"), 19, "DESCRIPTION:Dentist at ten");
  std::ofstream(files[0], std::ios::trunc) << changed;
  restart();
  calendar_vdir_set(vdir.string());
  EXPECT_TRUE(startup_run());
  const std::vector<DbRecord> dated = records("date & time", "N");
  ASSERT_FALSE(dated.empty());
  std::string moved = "Dentist at ten";
  moved.resize(74, ' ');
  EXPECT_EQ(dated.back()[4], moved);
}

TEST_F(StartupTest, DatabaseOnThePathIsUsed) {
  fs::create_directory(top_ / "diary");
  fs::current_path(top_ / "diary");
  console.text("y");
  EXPECT_TRUE(startup_run());
  restart();
  fs::current_path(top_ / "home");
  platform::testing::FakeEnvironment environment(
      {{"PATH", "/nonexistent:" + (top_ / "diary").string()}});
  platform::ScopedOs os;
  os.use(environment);
  EXPECT_TRUE(startup_run());  // no question: the settings are found
  EXPECT_EQ(fs::canonical(db::database_directory()), fs::canonical(top_ / "diary"));
  EXPECT_EQ(fs::canonical(fs::current_path()), fs::canonical(top_ / "home"));
  EXPECT_FALSE(fs::exists(top_ / "home" / "PLANIFEX.DB"));
}

TEST_F(StartupTest, DamagedIndexFileIsRebuiltWithEveryRecord) {
  console.text("y");
  EXPECT_TRUE(startup_run());
  {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    ASSERT_EQ(db_add(db, index, {"19920803", "120000", std::string(77, ' '), "N", "A note"}), 1);
    db_close(db);
  }
  restart();
  {
    std::ofstream damage("PLANIFEX.IDX", std::ios::binary | std::ios::trunc);
    damage << "not an index file";
  }
  console.key(platform::keys::Space);  // the window that tells what the repair kept
  EXPECT_TRUE(startup_run());
  const std::vector<DbRecord> dated = records("date & time", "AN");
  ASSERT_EQ(dated.size(), 2u);
  EXPECT_EQ(dated[0][0], "PARAMETR");
  EXPECT_EQ(dated[1][0], "19920803");
  EXPECT_EQ(records("phone index", "FV").size(), 6u);
  EXPECT_FALSE(fs::exists("NEWDB.DB"));
}

}  // namespace
