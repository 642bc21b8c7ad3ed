// Crashes at every change of a sequence of commands: note saves through the
// editor (a new note, then longer, shorter, emptied), a delete and a copy of
// notes (driven through the engine's db_delete and db_add), an import of a
// text file into a day's note, a holiday and a
// telephone entry stored through their stores, a condense, and a start-up
// repair of a damaged index. Each command runs in a child process
// over a file system that stops taking changes for good after the n-th
// (platform/os/crash_file_system_testing.h), for every n until it runs to
// its end; the child's state is then dropped with it, and the next start
// (start-up in this process, on the files as the crash left them) must find
// every note as it was before the command or as the command made it, and a
// database that passes both the engine's check and the application's. A
// note save and the carry forward, crashed the same way, leave the day's
// note and the settings date that goes with it both as they were or both as
// the command made them. Each command also runs over a file system that
// cuts the power at every step, keeping only what was synced
// (platform/os/power_cut_file_system_testing.h), and once more at its end:
// a command that ended is never undone by the next power cut.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "calendar/month_grid.h"
#include "core/app_state.h"
#include "core/parameter_record.h"
#include "db/database.h"
#include "db/db_engine.h"
#include "db/db_examine.h"
#include "editor/day_note.h"
#include "main/database_setup.h"
#include "main/program_state.h"
#include "main/startup.h"
#include "notes/note_import.h"
#include "platform/bios_keys.h"
#include "platform/os/bytes_testing.h"
#include "platform/os/crash_file_system_testing.h"
#include "platform/os/os.h"
#include "platform/os/power_cut_file_system_testing.h"
#include "platform/os/state_reset.h"
#include "platform/os/temp_directory_testing.h"
#include "records/database_check.h"
#include "records/holidays_store.h"
#include "records/parameter_block.h"
#include "records/phone_store.h"
#include "screen/screen_testing.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using Notes = std::map<std::string, std::string>;

// Every record of the database but the settings: notes by date, holidays
// and telephone entries by kind and key.
Notes records_now() {
  Notes out;
  Database* db = db_open("planifex");
  if (db == nullptr) return out;
  DbIndex* index = db_index(db, "Physical Index");
  DbRecord record;
  for (int r = index != nullptr ? db_first(db, index) : -1; r == 1; r = db_next(db, index)) {
    if (db_read(db, index, record) != 1 || record.size() != 5) break;
    if (record[3] == "A") continue;
    const std::string key = record[3] + " " + (record[3] == "N" ? record[0] : record[2]);
    out[key] += record[0] + "|" + record[1] + "|" + record[4] + ";";
  }
  db_close(db);
  return out;
}

// The notes of the database, by date.
Notes notes_now() {
  Notes out;
  Database* db = db_open("planifex");
  if (db == nullptr) return out;
  DbIndex* index = db_index(db, "date & time");
  // From the first note on, in date order, up to the first record of
  // another kind.
  int r = index != nullptr ? db_find(db, index, {"N", ""}) : -1;
  for (; r == 1 || r == 2 || r == 3; r = db_next(db, index)) {
    DbRecord record;
    if (db_read(db, index, record) != 1 || record.size() != 5 || record[3] != "N") break;
    out[record[0]] = record[4];
  }
  db_close(db);
  return out;
}

// A day's note and a date of the settings, as the files hold them: a
// command that changes both must change both or neither.
struct NoteAndDate {
  std::optional<std::string> note;
  std::string date;
  bool operator==(const NoteAndDate&) const = default;
};

NoteAndDate note_and_date_now(const std::string& day, const records::ParameterField& field) {
  NoteAndDate out;
  const Notes notes = notes_now();
  if (const auto found = notes.find(day); found != notes.end()) out.note = found->second;
  Database* db = db_open("planifex");
  if (db == nullptr) return out;
  DbIndex* index = db_index(db, "date & time");
  DbRecord record;
  if (index != nullptr && db_find(db, index, records::parameter_key()) == 2 &&
      db_read(db, index, record) == 1) {
    const records::ParameterRecord block = records::parameter_block(record);
    const auto bytes = block.raw(field);
    out.date.assign(bytes.begin(), bytes.end());
  }
  db_close(db);
  return out;
}

// A command of the sequence: the keys it is given, and what it does (in the
// child, after start-up).
struct Command {
  const char* name;
  std::function<void(platform::ScriptedConsole&)> keys;
  std::function<void()> run;
  bool changes_notes = true;
  bool runs_start_up = false;  // the command is start-up itself
};

void edit_day(int day) {
  ProgramState& state = program_state();
  day_move_to({state.settings, state.loop.calendar_window, state.day}, day);
  EXPECT_TRUE(note_edit_day(state.day, state.settings, state.loop.calendar_window));
}

void engine_change(const std::function<void(Database*, DbIndex*)>& change) {
  Database* db = db_open("planifex");
  if (db == nullptr) return;
  change(db, db_index(db, "date & time"));
  db_close(db);
}

class CrashSequenceTest : public screen_testing::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    inside_.emplace(work_.path());
    clock.set({1992, 8, 3, 9, 5, 0, 1});
  }
  void TearDown() override {
    KitTest::TearDown();
    db::set_file_system(nullptr);
    db_set_syncs(true);
  }

  // The files of the work directory, kept aside and put back.
  void keep_files() {
    fs::remove_all(kept_.path());
    fs::create_directory(kept_.path());
    for (const auto& entry : fs::directory_iterator(work_.path()))
      fs::copy_file(entry.path(), kept_.path() / entry.path().filename());
  }
  void put_back_files() {
    for (const auto& entry : fs::directory_iterator(work_.path())) fs::remove(entry.path());
    for (const auto& entry : fs::directory_iterator(kept_.path()))
      fs::copy_file(entry.path(), work_.path() / entry.path().filename());
  }

  // Runs the command in a child over a file system that takes n changes
  // (all of them when n is negative), the write at the crash torn in half
  // when asked; true when the crash came.
  bool run_crashed(const Command& command, long n, bool torn = false) {
    return run_faulted(command, n, torn ? Fault::kCrashTorn : Fault::kCrash);
  }

  enum class Fault { kCrash, kCrashTorn, kPowerCut, kPowerCutTorn };
  static constexpr Fault kFaults[] = {Fault::kCrash, Fault::kCrashTorn, Fault::kPowerCut,
                                      Fault::kPowerCutTorn};
  static const char* fault_name(Fault fault) {
    switch (fault) {
      case Fault::kCrash: return "crash after change ";
      case Fault::kCrashTorn: return "torn write at the crash after change ";
      case Fault::kPowerCut: return "power cut after step ";
      case Fault::kPowerCutTorn: return "power cut, unsynced writes torn, after step ";
    }
    return "";
  }

  // The same with the fault given: a crash as above, or a power cut before
  // the step after the n-th (at the end of the command when it came to no
  // cut before, or n is negative), syncs on; true when the fault came
  // before the command's end.
  bool run_faulted(const Command& command, long n, Fault fault) {
    const std::string fired = (top_.path() / "crash-fired").string();
    fs::remove(fired);
    console.clear_script();
    command.keys(console);
    EXPECT_EXIT(
        {
          static platform::testing::CrashFileSystem* crashing = nullptr;
          static platform::testing::PowerCutFileSystem* power = nullptr;
          static std::string marker;
          marker = fired;
          db_shutdown();
          const bool cuts = fault == Fault::kPowerCut || fault == Fault::kPowerCutTorn;
          platform::FileSystem* files = nullptr;
          if (cuts) {
            power = new platform::testing::PowerCutFileSystem(platform::posix_file_system(), ".");
            files = power;
          } else {
            db_set_syncs(false);  // the crash model keeps every change made
            crashing = new platform::testing::CrashFileSystem();
            files = crashing;
          }
          db::set_file_system(files);
          static platform::ScopedOs os;
          os.use(*files);
          std::atexit([] {
            const bool came = crashing != nullptr ? crashing->crashed() : power->cut();
            if (came) platform::posix_file_system().create_exclusive(marker, 0600);
            // What the command made durable is what the next start finds.
            if (power != nullptr) power->cut_now();
          });
          const auto fault_after = [&] {
            if (cuts) {
              power->cut_after(n, fault == Fault::kPowerCut
                                      ? platform::testing::PowerCutFileSystem::Cut::kDrop
                                      : platform::testing::PowerCutFileSystem::Cut::kTear);
            } else {
              crashing->crash_after(n, fault == Fault::kCrashTorn);
            }
          };
          try {
            if (command.runs_start_up) {
              fault_after();
              EXPECT_TRUE(startup_run());
            } else {
              EXPECT_TRUE(startup_run());
              fault_after();
              command.run();
            }
          } catch (const std::exception&) {
            // The script ran out: the editor stayed open after a failed save.
          }
          std::exit(0);
        },
        [](int) { return true; }, "");
    console.clear_script();
    return fs::exists(fired);
  }

  // The next start on the files as they are: start-up with its check and
  // repair, asking nothing.
  Notes next_start() {
    platform::app_state_reset();
    // A journal played back and a repair are told in a window that waits
    // for a key.
    console.key(keys::Space);
    EXPECT_TRUE(startup_run());
    console.clear_script();
    platform::app_state_reset();
    EXPECT_TRUE(db::check_database("planifex").empty()) << db::check_database("planifex").front();
    Database* db = db_open("planifex");
    EXPECT_NE(db, nullptr);
    if (db != nullptr) {
      const auto problems = records::planifex_problems(db, db_error);
      EXPECT_TRUE(problems.empty()) << problems.front();
      db_close(db);
    }
    return records_now();
  }

  platform::testing::TempDirectory top_;
  platform::testing::TempDirectory work_;
  platform::testing::TempDirectory kept_;
  std::optional<platform::testing::CurrentDirectory> inside_;
};

TEST_F(CrashSequenceTest, EveryCrashLeavesTheStateBeforeOrAfterTheCommand) {
  // The database the sequence starts from: settings, holidays, five notes,
  // and the space of a sixth that was deleted.
  console.text("y");
  EXPECT_TRUE(startup_run());
  platform::app_state_reset();
  engine_change([](Database* db, DbIndex* index) {
    for (int day : {1, 2, 3, 4, 7, 8}) {
      db_add(db, index,
             {date_key(1992, 8, day), "hhmmss", std::string(77, ' '), "N",
              std::string(static_cast<std::size_t>(74 * day), static_cast<char>('a' + day))});
    }
    db_find(db, index, {"N", date_key(1992, 8, 3)});
    db_delete(db, index);
  });
  std::ofstream(work_.path() / "IMPORT.TXT") << "Imported\r\nfrom a file\r\n";

  const Command commands[] = {
      {"save a new note", [](auto& c) { c.text("A note for the fifth").key(keys::Esc); },
       [] { edit_day(5); }},
      {"save it longer",
       [](auto& c) {
         c.keys({keys::Down, keys::Down}).text("and one more row").key(keys::Esc);
       },
       [] { edit_day(5); }},
      {"save it shorter",
       [](auto& c) {
         c.keys({keys::Down, keys::Down, keys::ctrl('y'), keys::Esc});
       },
       [] { edit_day(5); }},
      {"save it emptied",
       [](auto& c) {
         c.keys({keys::ctrl('y'), keys::Esc});
       },
       [] { edit_day(5); }},
      {"delete a note", [](auto&) {},
       [] {
         engine_change([](Database* db, DbIndex* index) {
           if (db_find(db, index, {"N", date_key(1992, 8, 7)}) == 2) db_delete(db, index);
         });
       }},
      {"copy a note to two days", [](auto&) {},
       [] {
         engine_change([](Database* db, DbIndex* index) {
           DbRecord record;
           if (db_find(db, index, {"N", date_key(1992, 8, 4)}) != 2 ||
               db_read(db, index, record) != 1)
             return;
           for (int day : {10, 11}) {
             record[0] = date_key(1992, 8, day);
             db_add(db, nullptr, record);
           }
         });
       }},
      {"import a note", [](auto& c) { c.text("IMPORT.TXT").key(keys::Enter); },
       [] {
         EXPECT_TRUE(note_import({1992, 8, 12}));
       }},
      {"store a holiday", [](auto&) {},
       [] {
         auto store = records::HolidaysStore::open();
         if (store && store->put(records::fixed_holiday(8, 20, "Fair", "Day"))) store->close();
       }},
      {"save a telephone entry", [](auto&) {},
       [] {
         auto store = records::PhoneStore::open();
         if (store && store->add({"Ann Example", {"1 High Street", "Town", ""}, "555 0100"}))
           store->close();
       }},
      {"condense", [](auto&) {},
       [] { EXPECT_TRUE(database_condense(program_state().settings, program_state().loop)); },
       false},
      {"repair a damaged index at start-up", [](auto&) {}, [] {}, false, true},
  };

  for (const Command& command : commands) {
    SCOPED_TRACE(command.name);
    // A repair keeps every note the damaged database holds.
    const Notes undamaged = records_now();
    if (command.runs_start_up) {
      // The damage the start-up repairs: the name of the notes' index.
      std::string index = platform::testing::file_text(work_ / "PLANIFEX.IDX");
      const std::size_t name = index.find("date & time");
      ASSERT_NE(name, std::string::npos);
      index[name + 1] = 'b';
      std::ofstream(work_ / "PLANIFEX.IDX", std::ios::binary | std::ios::trunc) << index;
    }
    keep_files();
    const Notes before = command.runs_start_up ? undamaged : records_now();
    ASSERT_FALSE(run_crashed(command, -1));
    const Notes after = next_start();
    EXPECT_TRUE(!command.changes_notes || after != before) << "the command changed no note";
    for (const Fault fault : kFaults) {
      for (long n = 0;; ++n) {
        SCOPED_TRACE(fault_name(fault) + std::to_string(n));
        put_back_files();
        const bool crashed = run_faulted(command, n, fault);
        const bool journal_left = fs::exists(work_.path() / "PLANIFEX.JNL");
        const Notes found = next_start();
        EXPECT_TRUE(found == before || found == after)
            << found.size() << " notes, " << before.size() << " before, " << after.size()
            << " after; journal left: " << journal_left << "; " << db_journal_report().reason;
        if (!crashed) {
          EXPECT_TRUE(found == after) << "a command that ended was undone by the next power cut";
          EXPECT_GT(n, 4) << "the command made too few changes to be a test";
          break;
        }
        ASSERT_LT(n, 400);
      }
    }
    // The next command starts from the state after this one.
    put_back_files();
    run_crashed(command, -1);
    next_start();
  }
}

TEST_F(CrashSequenceTest, ANoteAndTheSettingsDateThatGoesWithItChangeInOneCommit) {
  // Settings, holidays, and a note of yesterday with two rows to carry.
  console.text("y");
  EXPECT_TRUE(startup_run());
  platform::app_state_reset();
  clock.set({1992, 8, 3, 9, 5, 0, 1});
  engine_change([](Database* db, DbIndex*) {
    DbIndex* index = db_index(db, "date & time");
    db_add(db, index,
           {date_key(1992, 8, 2), "hhmmss", std::string(77, ' '), "N",
            "** carry me" + std::string(63, ' ') + "stay" + std::string(70, ' ') + "** and me" +
                std::string(65, ' ')});
  });

  const struct Case {
    Command command;
    std::string day;
    const records::ParameterField& field;
  } cases[] = {
      // Start-up carries the rows to today's note.
      {{"carry forward", [](auto&) {}, [] {}, true, true},
       date_key(1992, 8, 3),
       records::param::last_carry_date},
      {{"save a note", [](auto& c) { c.text("A note for the fifth").key(keys::Esc); },
        [] { edit_day(5); }},
       date_key(1992, 8, 5),
       records::param::last_note_date},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.name);
    keep_files();
    const NoteAndDate before = note_and_date_now(c.day, c.field);
    ASSERT_FALSE(run_crashed(c.command, -1));
    const NoteAndDate after = note_and_date_now(c.day, c.field);
    ASSERT_NE(after.note, before.note) << "the command wrote no note";
    ASSERT_EQ(after.date, c.day) << "the command set no date";
    ASSERT_NE(before.date, c.day);
    for (const Fault fault : {Fault::kCrash, Fault::kPowerCut, Fault::kPowerCutTorn}) {
      for (long n = 0;; ++n) {
        SCOPED_TRACE(fault_name(fault) + std::to_string(n));
        put_back_files();
        const bool crashed = run_faulted(c.command, n, fault);
        // As the files are once a journal the fault left is dealt with.
        db_close(db_open("planifex"));
        const NoteAndDate found = note_and_date_now(c.day, c.field);
        EXPECT_TRUE(found == before || found == after)
            << "note " << (found.note ? "written" : "absent") << ", date \"" << found.date << "\"";
        if (!crashed) {
          EXPECT_TRUE(found == after) << "a command that ended was undone by the next power cut";
          EXPECT_GT(n, 4) << "the command made too few changes to be a test";
          break;
        }
        ASSERT_LT(n, 400);
      }
    }
    // The next case starts from the state after this one.
    put_back_files();
    run_crashed(c.command, -1);
    platform::app_state_reset();
  }
}

}  // namespace
