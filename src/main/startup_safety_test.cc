// Start-up on damaged and unusable databases: files the user may not open
// end the program with their name and the reason and are left untouched;
// one file missing is damage, not a new database; a damaged header, an
// index out of step with its data file and a damaged index name are
// repaired with every note and the settings kept, the damaged files beside;
// a repair that cannot be made leaves the files as they were; and a second
// program on the same files is told who has them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/bios_keys.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "db/db_lock.h"
#include "main/startup.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/file_system.h"
#include "platform/os/os.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "records/database_check.h"
#include "records/database_repair.h"
#include "records/records_testing.h"
#include "screen/screen_testing.h"

namespace {

namespace fs = std::filesystem;
using records_testing::output_of_end;
using records_testing::output_of_ending;

class StartupSafetyTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    inside_.emplace(temp_.path());
    clock.set({1992, 8, 3, 9, 5, 0, 1});
  }
  void TearDown() override {
    KitTest::TearDown();
    db::set_file_system(nullptr);
  }
  // A first start (answering the colour question), then the end of that
  // run as far as the program's state goes.
  void first_start() {
    console.text("y");
    EXPECT_TRUE(startup_run());
    platform::app_state_reset();
  }
  void start_again() {
    EXPECT_TRUE(startup_run());
    EXPECT_TRUE(console.script_empty());
    platform::app_state_reset();
  }
  // A start that repairs the database: the window that tells what the
  // repair kept takes a key.
  void start_repaired() {
    console.key(platform::keys::Space);
    start_again();
  }
  static void add_notes(int first, int count) {
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    DbIndex* index = db_index(db, "date & time");
    for (int i = first; i < first + count; ++i) {
      const std::string date = "199201" + std::to_string(10 + i);
      ASSERT_EQ(db_add(db, index,
                       {date, "hhmmss", std::string(77, ' '), "N",
                        std::string(74 * (1 + i % 3), static_cast<char>('a' + i))}),
                1);
    }
    ASSERT_EQ(db_close(db), 1);
  }
  // Every record's "Note" in the order of "date & time" (notes, the
  // settings, holidays), by kind, date and short note.
  static std::map<std::string, std::string> dated_records() {
    std::map<std::string, std::string> out;
    Database* db = db_open("planifex");
    if (db == nullptr) return out;
    DbIndex* index = db_index(db, "date & time");
    for (int r = index != nullptr ? db_first(db, index) : -1; r == 1; r = db_next(db, index)) {
      DbRecord record;
      if (db_read(db, index, record) == 1 && record.size() == 5)
        out[record[3] + record[0] + record[2]] = record[4];
    }
    db_close(db);
    return out;
  }
  static bool sound() {
    Database* db = db_open("planifex");
    if (db == nullptr) return false;
    const bool ok = records::planifex_problems(db, db_error).empty();
    db_close(db);
    return ok;
  }
  std::string at(std::string_view name) const { return (temp_.path() / name).string(); }
  static std::vector<std::string> kept_files() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
      const std::string name = entry.path().filename().string();
      if (name.find(".damaged-") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  static void patch(const std::string& path, std::size_t offset, std::string_view bytes) {
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  platform::testing::TempDirectory temp_;
  std::optional<platform::testing::CurrentDirectory> inside_;
};

TEST_F(StartupSafetyTest, FilesThatCannotBeOpenedEndTheProgramUntouched) {
  first_start();
  add_notes(0, 3);
  const std::string data = platform::testing::file_text(at("PLANIFEX.DB"));
  const std::string index = platform::testing::file_text(at("PLANIFEX.IDX"));
  const struct {
    const char* file;
    int error;
    const char* reason;
  } cases[] = {{"PLANIFEX.DB", EACCES, "permission denied"},
               {"PLANIFEX.IDX", EROFS, "read-only file system"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string output = output_of_ending(
        [&] {
          platform::FaultyFileSystem refusing;
          refusing.refuse(at(c.file), c.error);
          platform::ScopedOs os;
          os.use(refusing);
          db_shutdown();
          db_shutdown();
          db::set_file_system(&refusing);
          records_testing::end_as_main(startup_run());
        },
        1, temp_.path());
    EXPECT_EQ(output, "\nCannot open " + at(c.file) + ": " + c.reason + "\n");
  }
  EXPECT_EQ(platform::testing::file_text(at("PLANIFEX.DB")), data);
  EXPECT_EQ(platform::testing::file_text(at("PLANIFEX.IDX")), index);
  EXPECT_TRUE(kept_files().empty());
}

TEST_F(StartupSafetyTest, AMissingIndexFileIsRepairedAndAMissingDataFileEndsTheProgram) {
  first_start();
  add_notes(0, 4);
  const auto before = dated_records();
  ASSERT_EQ(before.size(), 11u);  // 4 notes, the settings, 6 holidays
  fs::remove("PLANIFEX.IDX");
  start_repaired();  // no colour question: the settings are kept
  EXPECT_EQ(dated_records(), before);
  EXPECT_TRUE(sound());

  const std::string index = platform::testing::file_text(at("PLANIFEX.IDX"));
  fs::remove("PLANIFEX.DB");
  EXPECT_EQ(output_of_end([] { return startup_run(); }, 1, temp_.path()),
            "\nThe calendar's data file " + at("PLANIFEX.DB") +
                " is missing beside its index file " + at("PLANIFEX.IDX") + ".\n");
  EXPECT_FALSE(fs::exists("PLANIFEX.DB"));
  EXPECT_EQ(platform::testing::file_text(at("PLANIFEX.IDX")), index);
}

TEST_F(StartupSafetyTest, ADamagedFieldCountIsRepairedWithEveryNoteAndTheOriginalsKept) {
  first_start();
  add_notes(0, 12);
  const auto before = dated_records();
  const std::string data = platform::testing::file_text(at("PLANIFEX.DB"));
  const std::string index = platform::testing::file_text(at("PLANIFEX.IDX"));
  patch(at("PLANIFEX.DB"), 2, std::string("\x01\x00", 2));  // F = 1 instead of 5
  start_repaired();
  EXPECT_EQ(dated_records(), before);
  EXPECT_TRUE(sound());
  const auto kept = kept_files();
  ASSERT_EQ(kept, (std::vector<std::string>{"PLANIFEX.DB.damaged-19920803-090500",
                                            "PLANIFEX.IDX.damaged-19920803-090500"}));
  std::string damaged = data;
  damaged[2] = '\x01';
  EXPECT_EQ(platform::testing::file_text(at(kept[0])), damaged);
  EXPECT_EQ(platform::testing::file_text(at(kept[1])), index);
  EXPECT_FALSE(fs::exists("NEWDB.DB"));
}

TEST_F(StartupSafetyTest, AnIndexOutOfStepWithItsDataFileIsRepairedBeforeAnySave) {
  first_start();
  add_notes(0, 6);
  const auto older = dated_records();
  fs::copy_file("PLANIFEX.DB", "OLDER.DB");
  // The index goes on without the data file: more notes, two deleted.
  add_notes(6, 6);
  {
    Database* db = db_open("planifex");
    DbIndex* index = db_index(db, "date & time");
    for (const char* date : {"19920111", "19920113"}) {
      ASSERT_EQ(db_find(db, index, {"N", date}), 2);
      ASSERT_EQ(db_delete(db, index), 1);
    }
    ASSERT_EQ(db_close(db), 1);
  }
  fs::rename("OLDER.DB", "PLANIFEX.DB");
  start_repaired();
  EXPECT_EQ(dated_records(), older);
  EXPECT_TRUE(sound());
  // Saves after the repair overwrite nothing.
  add_notes(20, 5);
  auto now = dated_records();
  for (const auto& [key, text] : older) EXPECT_EQ(now[key], text) << key;
  EXPECT_EQ(now.size(), older.size() + 5);
  EXPECT_TRUE(sound());

  // The index file of another database.
  const std::string data = platform::testing::file_text(at("PLANIFEX.DB"));
  fs::create_directory("other");
  fs::current_path("other");
  first_start();
  add_notes(30, 2);
  fs::current_path("..");
  fs::copy_file("other/PLANIFEX.IDX", "PLANIFEX.IDX", fs::copy_options::overwrite_existing);
  start_repaired();
  EXPECT_EQ(dated_records(), now);
  EXPECT_TRUE(sound());
}

TEST_F(StartupSafetyTest, ADamagedIndexNameIsRepairedAndTheSettingsAreKept) {
  first_start();
  add_notes(0, 3);
  const auto before = dated_records();
  std::string index = platform::testing::file_text(at("PLANIFEX.IDX"));
  const std::size_t name = index.find("date & time");
  ASSERT_NE(name, std::string::npos);
  patch(at("PLANIFEX.IDX"), name + 1, "b");  // "dbte & time"
  {
    Database* db = db_open("planifex");
    EXPECT_EQ(db_index(db, "date & time"), nullptr);
    db_close(db);
  }
  start_repaired();  // the colour question would take a key the script lacks
  EXPECT_EQ(dated_records(), before);
  EXPECT_TRUE(sound());
  EXPECT_EQ(kept_files().size(), 2u);
}

// The position of the first record of the data file whose values satisfy
// `take`, walking the chain from the first record; -1 when none does.
long record_where(const std::string& data, const std::function<bool(const DbRecord&)>& take) {
  const auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(data[at]) |
                                 (static_cast<unsigned char>(data[at + 1]) << 8));
  };
  for (std::size_t p = 4 + u16(0); p + 2 <= data.size();) {
    const auto word = static_cast<std::int16_t>(u16(p));
    const std::size_t length = word < 0 ? static_cast<std::size_t>(-word) : word;
    if (word > 0) {
      DbRecord record;
      std::size_t at = p + 2;
      while (record.size() < 5) {
        const std::size_t zero = data.find('\0', at);
        record.push_back(data.substr(at, zero - at));
        at = zero + 1;
      }
      if (take(record)) return static_cast<long>(p);
    }
    p += 2 + length;
  }
  return -1;
}

TEST_F(StartupSafetyTest, AFlippedBitInARecordsLengthLosesNoRecordTheIndexStillReaches) {
  first_start();
  {
    // Forty notes of sixty characters: each record's length word is 0x9D.
    Database* db = db_open("planifex");
    ASSERT_NE(db, nullptr);
    DbIndex* index = db_index(db, "date & time");
    for (int i = 0; i < 40; ++i) {
      const std::string date = "1992" + std::string(i < 20 ? "09" : "10") +
                               (i % 20 + 10 < 10 ? "0" : "") + std::to_string(i % 20 + 10);
      ASSERT_EQ(db_add(db, index,
                       {date, "hhmmss", std::string(77, ' '), "N",
                        "note " + std::to_string(100 + i) + std::string(52, '.')}),
                1);
    }
    ASSERT_EQ(db_close(db), 1);
  }
  // Notes, settings and holidays, all in "date & time".
  const auto before = dated_records();
  ASSERT_EQ(before.size(), 47u);  // forty notes, the settings, six holidays
  const std::string data = platform::testing::file_text(at("PLANIFEX.DB"));
  const std::string index = platform::testing::file_text(at("PLANIFEX.IDX"));
  const long twentieth = record_where(data, [](const DbRecord& r) { return r[0] == "19920929"; });
  const long holiday = record_where(data, [](const DbRecord& r) { return r[3] == "F"; });
  ASSERT_GT(twentieth, 0);
  ASSERT_GT(holiday, 0);
  ASSERT_EQ(static_cast<unsigned char>(data[static_cast<std::size_t>(twentieth)]), 0x9Du);
  // The bytes of this calendar that match the two flips found in the field.
  EXPECT_EQ(twentieth, 3788);
  EXPECT_EQ(holiday, 37);
  struct Case {
    const char* what;
    long byte;
    char bit;
  };
  const Case cases[] = {
      {"a note's length 0x9D read as 0x8D", twentieth, 0x10},
      {"a holiday's length", holiday, 0x08},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", byte " + std::to_string(c.byte));
    for (const std::string& kept : kept_files()) fs::remove(kept);
    std::ofstream(at("PLANIFEX.DB"), std::ios::binary | std::ios::trunc) << data;
    std::ofstream(at("PLANIFEX.IDX"), std::ios::binary | std::ios::trunc) << index;
    std::string damaged = data;
    damaged[static_cast<std::size_t>(c.byte)] ^= c.bit;
    std::ofstream(at("PLANIFEX.DB"), std::ios::binary | std::ios::trunc) << damaged;
    const auto repaired = records::database_repair("planifex", "19920803-090500");
    ASSERT_TRUE(repaired) << repaired.error().reason;
    const records::RepairReport& report = *repaired;
    EXPECT_EQ(report.notes_kept, 40u);
    EXPECT_EQ(report.unreadable, 0u);
    EXPECT_EQ(report.damaged, (std::vector<std::string>{at("PLANIFEX.DB.damaged-19920803-090500"),
                                                        at("PLANIFEX.IDX.damaged-19920803-090500")}));
    EXPECT_EQ(platform::testing::file_text(at("PLANIFEX.DB.damaged-19920803-090500")), damaged);
    start_again();  // no colour question: the settings are kept
    EXPECT_EQ(dated_records(), before);
    EXPECT_TRUE(sound());
  }
}

TEST_F(StartupSafetyTest, ARepairThatCannotBeMadeLeavesTheFilesAsTheyWere) {
  first_start();
  add_notes(0, 5);
  fs::remove("PLANIFEX.IDX");
  const std::string data = platform::testing::file_text(at("PLANIFEX.DB"));
  const std::string output = output_of_ending(
      [&] {
        platform::FaultyFileSystem refusing;
        refusing.refuse(at("NEWDB.DB"), EACCES);
        db_shutdown();
        db::set_file_system(&refusing);
        records_testing::end_as_main(startup_run());
      },
      1, temp_.path());
  EXPECT_NE(output.find("could not be repaired: the copy cannot be created"), std::string::npos)
      << output;
  EXPECT_NE(output.find("Its files were left as they were."), std::string::npos) << output;
  EXPECT_EQ(platform::testing::file_text(at("PLANIFEX.DB")), data);
  EXPECT_FALSE(fs::exists("PLANIFEX.IDX"));
  EXPECT_FALSE(fs::exists("NEWDB.DB"));
  EXPECT_TRUE(kept_files().empty());
}

TEST_F(StartupSafetyTest, ASecondProgramOnTheSameFilesIsToldWhoHasThem) {
  first_start();
  platform::LockRefusal refusal;
  auto held = db::database_lock("planifex", platform::LockMode::kExclusive, refusal);
  ASSERT_TRUE(held);
  EXPECT_EQ(output_of_end([] { return startup_run(); }, 1, temp_.path()),
            "\nThe calendar in " + fs::canonical(temp_.path()).string() +
                " is already open, by process " + std::to_string(getpid()) + ".\n");
  held.reset();
  start_again();
}

}  // namespace
